#pragma once
// The names by which timers, animation events and peers reach a component. A component
// declares its table once; nothing that is not in it can be called by name.
#include <array>
#include <initializer_list>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Arg.h"

namespace stackup {

class Component;

enum class MethodKind : std::uint8_t { Named, Remote };
enum class CallStatus : std::uint8_t { Ok, UnknownMethod, BadArguments };

struct MethodEntry {
  std::string_view name;
  MethodKind kind;
  std::vector<ArgType> params;
  // Calls the method on `self` with `args`; the types are checked before the call.
  void (*invoke)(Component& self, std::span<const Arg> args);
};

class MethodTable {
 public:
  MethodTable() = default;
  MethodTable(std::initializer_list<MethodEntry> entries) : entries_(entries) {}
  // A table built from another's entries (a subclass replacing or adding some).
  explicit MethodTable(std::vector<MethodEntry> entries) : entries_(std::move(entries)) {}

  // The entry of that kind and name, or nullptr.
  const MethodEntry* Find(std::string_view name, MethodKind kind) const {
    for (const auto& e : entries_)
      if (e.kind == kind && e.name == name) return &e;
    return nullptr;
  }
  const std::vector<MethodEntry>& entries() const { return entries_; }

 private:
  std::vector<MethodEntry> entries_;
};

namespace detail {

template <class T>
struct MemberTraits;
template <class C, class... A>
struct MemberTraits<void (C::*)(A...)> {
  using Class = C;
  using Params = std::tuple<std::remove_cvref_t<A>...>;
  static constexpr std::size_t kArity = sizeof...(A);
};

template <auto Fn, class Params, std::size_t... I>
void InvokeWith(Component& self, std::span<const Arg> args, std::index_sequence<I...>) {
  using Traits = MemberTraits<decltype(Fn)>;
  (void)args;  // unused by methods without parameters
  auto& obj = static_cast<typename Traits::Class&>(self);
  (obj.*Fn)(std::get<std::tuple_element_t<I, Params>>(args[I])...);
}

}  // namespace detail

// A no-argument method reachable by Invoke, InvokeRepeating and animation events.
template <auto Fn>
MethodEntry Method(std::string_view name) {
  using Traits = detail::MemberTraits<decltype(Fn)>;
  static_assert(Traits::kArity == 0, "named methods take no arguments");
  return MethodEntry{name, MethodKind::Named, {}, [](Component& self, std::span<const Arg>) {
                       auto& obj = static_cast<typename Traits::Class&>(self);
                       (obj.*Fn)();
                     }};
}

// A method that peers may call with typed arguments.
template <auto Fn>
MethodEntry Remote(std::string_view name) {
  using Traits = detail::MemberTraits<decltype(Fn)>;
  using Params = typename Traits::Params;
  std::vector<ArgType> params;
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    (params.push_back(ArgTypeOf<std::tuple_element_t<I, Params>>()), ...);
  }(std::make_index_sequence<Traits::kArity>{});
  return MethodEntry{name, MethodKind::Remote, std::move(params),
                     [](Component& self, std::span<const Arg> args) {
                       detail::InvokeWith<Fn, Params>(self, args, std::make_index_sequence<Traits::kArity>{});
                     }};
}

// Whether args match the entry's parameter list exactly.
inline bool ArgsMatch(const MethodEntry& e, std::span<const Arg> args) {
  if (args.size() != e.params.size()) return false;
  for (std::size_t i = 0; i < args.size(); ++i)
    if (TypeOf(args[i]) != e.params[i]) return false;
  return true;
}

}  // namespace stackup
