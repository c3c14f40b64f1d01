/*
 * Builds the lobby's object tree in code and hands its parts to the ManagerMenu it adds. A small
 * builder makes the elements, and its buttons and fields call back into ManagerMenu methods.
 * BuildMenuLobby then places them panel by panel and stores the references that the controller
 * later shows, hides or relabels. A reference left unset here would make the matching controller
 * step do nothing, without any error.
 */
#include "game/frontend/MenuLobby.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/frontend/ManagerMenu.h"

namespace stackup {

namespace {

// Lives only while BuildMenuLobby runs, so plain references to the world and the menu are enough
// for it.
class LobbyBuilder {
 public:
  LobbyBuilder(World& world, ManagerMenu& menu) : world_(world), menu_(menu) {}

  // The base of the other helpers: each one creates its object here, under the given parent, and
  // adds its own components.
  GameObject& Element(const char* name, GameObject& parent, const Vec2& position, const Vec2& size) {
    GameObject& o = world_.CreateObject(name, &parent.transform());
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return o;
  }
  Text& Label(const char* name, GameObject& parent, const Vec2& position, std::string text = {}) {
    Text& t = Element(name, parent, position, {500, 60}).AddComponent<Text>();
    t.text = std::move(text);
    return t;
  }
  GameObject& ButtonTo(const char* name, GameObject& parent, const Vec2& position, void (ManagerMenu::*method)()) {
    GameObject& o = Element(name, parent, position, {260, 80});
    o.AddComponent<Image>();
    // The listener stays with the button after the builder is gone, so it holds a Ref and checks
    // it: a click after the menu component is destroyed does nothing.
    o.AddComponent<Button>().onClick.AddListener([m = Ref<ManagerMenu>(&menu_), method] {
      if (ManagerMenu* target = m.get()) (target->*method)();
    });
    // The object's name doubles as the caption, so renaming a button here also changes what the
    // player reads.
    Label("Text", o, {0, 0}, name);
    return o;
  }
  InputField& Field(const char* name, GameObject& parent, const Vec2& position, void (ManagerMenu::*method)()) {
    GameObject& o = Element(name, parent, position, {360, 70});
    o.AddComponent<Image>();
    InputField& field = o.AddComponent<InputField>();
    // Runs when editing ends, not on every keystroke; the text argument is ignored because the
    // handler reads the field itself.
    field.onEndEdit.AddListener([m = Ref<ManagerMenu>(&menu_), method](const std::string&) {
      if (ManagerMenu* target = m.get()) (target->*method)();
    });
    return field;
  }
  GameObject& Panel(const char* name, GameObject& parent, const Vec2& position) {
    GameObject& o = Element(name, parent, position, {800, 400});
    o.AddComponent<Image>();
    return o;
  }

 private:
  World& world_;
  ManagerMenu& menu_;
};

}  // namespace

ManagerMenu& BuildMenuLobby(World& world, GameObject& menu) {
  // Added first because the builder binds every button and field to this component.
  ManagerMenu& m = menu.AddComponent<ManagerMenu>();
  LobbyBuilder b(world, m);
  GameObject& canvas = world.CreateObject("MenuCanvas", &menu.transform());
  canvas.AddComponent<RectTransform>();
  m.TitleText = &b.Label("TitleText", canvas, {960, 1000}, "Stackup");
  GameObject& online = b.Panel("OnlineOptions", canvas, {960, 600});
  // Centres 300 apart with buttons 260 wide leave a gap of 40 between neighbours in this row.
  b.ButtonTo("QuickPlay", online, {-300, 100}, &ManagerMenu::QuickPlay);
  b.ButtonTo("SinglePlayer", online, {0, 100}, &ManagerMenu::SinglePlayer);
  b.ButtonTo("Multiplayer", online, {300, 100}, &ManagerMenu::Multiplayer);
  b.ButtonTo("CreateRoom", online, {-150, -50}, &ManagerMenu::CreateRoom);
  b.ButtonTo("JoinRoom", online, {150, -50}, &ManagerMenu::JoinRoom);
  m.OnlineOptions = &online;
  m.NameField = &b.Field("NameField", canvas, {960, 860}, &ManagerMenu::NameUpdate);
  GameObject& region = b.Panel("RegionOptions", canvas, {960, 300});
  b.ButtonTo("ServerDown", region, {-250, 0}, &ManagerMenu::ServerDown);
  m.Server = &b.Label("Server", region, {0, 0});
  b.ButtonTo("ServerUp", region, {250, 0}, &ManagerMenu::ServerUp);
  m.RegionOptions = &region;
  GameObject& create = b.Panel("CreateRoomGameObject", canvas, {960, 540});
  m.CreateOptions = &b.Element("CreateOptions", create, {0, 100}, {700, 120});
  GameObject& multi = b.Element("CreateRoomMultiplayer", create, {0, -50}, {700, 120});
  // The code label hangs under CreateRoomMultiplayer, so hiding that object for single player
  // hides the code as well.
  m.Code = &b.Label("Code", multi, {0, 0});
  m.CreateRoomMultiplayer = &multi;
  // Starts hidden, with everything built below it, until SinglePlayer or CreateRoom shows it.
  create.SetActive(false);
  m.CreateRoomGameObject = &create;
  GameObject& join = b.Panel("JoinRoomObject", canvas, {960, 540});
  m.CodeField = &b.Field("CodeField", join, {0, 0}, &ManagerMenu::CodeUpdate);
  // Hidden until JoinRoom shows it; the code field below it appears and disappears with the panel.
  join.SetActive(false);
  m.JoinRoomObject = &join;
  return m;
}

}  // namespace stackup
