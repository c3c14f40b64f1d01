#!/usr/bin/env python3
"""Writes the map files in content/maps/ from the layouts below.

The JSON files are what the game reads and what is committed; this script only saves typing
walls with door openings, stair steps and symmetric patrol links by hand. Run it from anywhere:
    python3 content/tools/make_maps.py
Conventions match the game: x right, y up, z forward, metres; "yaw" turns about up, and a
door's leaf runs from its hinge along +x turned by yaw (yaw 90 points it along -z, 270 along +z).
"""
import json
import os

MAPS_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "maps")

WALL_T = 0.2          # wall thickness
DOOR_W = 1.2          # single door opening
DOOR_H = 2.2
LEAF_T = 0.05
NODE_H = 1.25         # patrol nodes float this high above the floor


def r(v):
    """Round for stable, readable files."""
    if isinstance(v, float):
        v = round(v, 3)
        if v == int(v):
            return int(v)
        return v
    if isinstance(v, (list, tuple)):
        return [r(x) for x in v]
    if isinstance(v, dict):
        return {k: r(x) for k, x in v.items()}
    return v


class Map:
    def __init__(self, scene, index, name, traps_div, enemy_div, bags_div):
        self.data = {
            "format": 1,
            "scene": scene,
            "levelindex": index,
            "name": name,
            "shares": {"TrapsDivision": traps_div, "EnemyDivision": enemy_div, "BagsDivision": bags_div},
            "materials": {},
            "lighting": {},
            "ambience": {},
            "geometry": [],
            "spawns": [],
            "patrolNodes": [],
            "hostiles": [],
            "bags": [],
            "cameras": [],
            "decoys": [],
            "traps": [],
            "doors": [],
            "props": [],
            "triggers": [],
            "lights": [],
        }
        self.links = {}

    # --- geometry -------------------------------------------------------------------------
    def box(self, name, center, size, material=None, tag=None, layer=None, **extra):
        b = {"name": name, "center": list(center), "size": list(size)}
        if tag:
            b["tag"] = tag
        if layer:
            b["layer"] = layer
        if material:
            b["material"] = material
        b.update(extra)
        self.data["geometry"].append(b)

    def slab(self, name, x0, x1, z0, z1, top, material, thickness=0.2, layer="Floor"):
        self.box(name, ((x0 + x1) / 2, top - thickness / 2, (z0 + z1) / 2), (x1 - x0, thickness, z1 - z0),
                 material, layer=layer)

    def _wall(self, name, along_x, fixed, a0, a1, y0, height, openings, material, tag, layer, thickness, extra):
        """A wall from a0 to a1 along one axis, with openings (start, end, opening height)."""
        cuts = sorted(openings)
        pieces = []
        cursor = a0
        for (s, e, h) in cuts:
            if s > cursor:
                pieces.append((cursor, s, y0, height))
            if h < height:
                pieces.append((s, e, y0 + h, height - h))  # lintel
            cursor = e
        if cursor < a1:
            pieces.append((cursor, a1, y0, height))
        for i, (s, e, base, hgt) in enumerate(pieces):
            n = name if len(pieces) == 1 else "%s_%d" % (name, i)
            mid = (s + e) / 2
            if along_x:
                center = (mid, base + hgt / 2, fixed)
                size = (e - s, hgt, thickness)
            else:
                center = (fixed, base + hgt / 2, mid)
                size = (thickness, hgt, e - s)
            self.box(n, center, size, material, tag=tag, layer=layer, **extra)

    def wall_x(self, name, z, x0, x1, y0, height, openings=(), material="plaster", tag=None, layer=None,
               thickness=WALL_T, **extra):
        self._wall(name, True, z, x0, x1, y0, height, openings, material, tag, layer, thickness, extra)

    def wall_z(self, name, x, z0, z1, y0, height, openings=(), material="plaster", tag=None, layer=None,
               thickness=WALL_T, **extra):
        self._wall(name, False, x, z0, z1, y0, height, openings, material, tag, layer, thickness, extra)

    def stairs(self, name, x0, z0, z1, y0, rise, run, steps, material):
        """Solid steps climbing along +x from x0."""
        for i in range(steps):
            top = y0 + rise * (i + 1)
            self.box("%s_%02d" % (name, i), (x0 + run * (i + 0.5), (y0 + top) / 2, (z0 + z1) / 2),
                     (run, top - y0, z1 - z0), material, layer="Floor")

    # --- doors: a leaf in an opening of a wall along x (hinge at the low-x end) or along z --
    def door_x(self, name, x, z, y0=0.0, width=DOOR_W, height=DOOR_H, kind="opencloseDoor", swing=90,
               flip=False, material="wood"):
        if flip:  # hinge at the high-x end of the opening [x, x + width], leaf back along -x
            self.door(name, kind, (x + width, y0, z), (width, height - 0.02, LEAF_T), 180, swing, material)
        else:
            self.door(name, kind, (x, y0, z), (width, height - 0.02, LEAF_T), 0, swing, material)

    def door_z(self, name, x, z, y0=0.0, width=DOOR_W, height=DOOR_H, kind="opencloseDoor", swing=90,
               material="wood"):
        self.door(name, kind, (x, y0, z), (width, height - 0.02, LEAF_T), 270, swing, material)

    def door(self, name, kind, hinge, size, yaw, swing, material):
        self.data["doors"].append({"name": name, "kind": kind, "hinge": list(hinge), "size": list(size),
                                   "yaw": yaw, "swing": swing, "tag": "Wall", "layer": "Door",
                                   "material": material})

    # --- placements -------------------------------------------------------------------------
    def spawn(self, x, y, z, yaw):
        self.data["spawns"].append({"position": [x, y, z], "yaw": yaw})

    def node(self, node_id, x, floor_y, z, **extra):
        n = {"id": node_id, "position": [x, floor_y + NODE_H, z]}
        n.update(extra)
        self.data["patrolNodes"].append(n)
        self.links.setdefault(node_id, [])

    def link(self, *chain):
        """Two-way links along a chain of node ids."""
        for a, b in zip(chain, chain[1:]):
            for x, y in ((a, b), (b, a)):
                if y not in self.links[x]:
                    self.links[x].append(y)

    def hostile(self, template, x, y, z, yaw, time=None, flags=None, start=None):
        h = {"template": template, "position": [x, y, z], "yaw": yaw}
        if time:
            h["time"] = time
        if flags:
            h["flags"] = flags
        if start:
            h["startNode"] = start
        self.data["hostiles"].append(h)

    def bag(self, x, y, z, yaw=0):
        self.data["bags"].append({"position": [x, y, z], "yaw": yaw})

    def camera(self, x, y, z, yaw, pitch=20):
        # Pitched down toward what it watches.
        self.data["cameras"].append({"position": [x, y, z], "rotation": [pitch, yaw, 0]})

    def decoy(self, x, y, z, yaw=0):
        self.data["decoys"].append({"position": [x, y, z], "yaw": yaw})

    def wire_trap(self, x, y, z, anchor, kind="WireTrap", flash=False):
        t = {"kind": kind, "position": [x, y, z], "anchor": list(anchor)}
        if flash:
            t["isFlashTrap"] = True
        self.data["traps"].append(t)

    def barbed_wire(self, x, y, z, size, yaw=0):
        self.data["traps"].append({"kind": "BarbedWire", "position": [x, y, z], "yaw": yaw, "size": list(size)})

    def prop(self, kind, name, position, size, material="wood", yaw=None, **extra):
        p = {"kind": kind, "name": name, "position": list(position), "size": list(size), "material": material}
        if yaw is not None:
            p["yaw"] = yaw
        p.update(extra)
        self.data["props"].append(p)

    def trigger(self, **t):
        self.data["triggers"].append(t)

    def light(self, **l):
        self.data["lights"].append(l)

    def write(self, file_name):
        for n in self.data["patrolNodes"]:
            if self.links.get(n["id"]):
                n["nodesCanGoTo"] = self.links[n["id"]]
        for key in ("triggers", "props", "traps", "doors"):
            if not self.data[key]:
                del self.data[key]
        data = r(self.data)
        path = os.path.join(MAPS_DIR, file_name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(dumps(data))
        print("wrote", os.path.relpath(path))


def dumps(data):
    """Top-level keys one per line, list entries one per line, small objects inline."""
    lines = ["{"]
    keys = list(data.keys())
    for i, k in enumerate(keys):
        v = data[k]
        comma = "," if i + 1 < len(keys) else ""
        if isinstance(v, list) and v:
            lines.append("  %s: [" % json.dumps(k))
            for j, item in enumerate(v):
                c = "," if j + 1 < len(v) else ""
                lines.append("    %s%s" % (json.dumps(item, separators=(", ", ": ")), c))
            lines.append("  ]%s" % comma)
        elif isinstance(v, dict) and len(json.dumps(v)) > 100:
            lines.append("  %s: {" % json.dumps(k))
            sub = list(v.keys())
            for j, sk in enumerate(sub):
                c = "," if j + 1 < len(sub) else ""
                lines.append("    %s: %s%s" % (json.dumps(sk), json.dumps(v[sk], separators=(", ", ": ")), c))
            lines.append("  }%s" % comma)
        else:
            lines.append("  %s: %s%s" % (json.dumps(k), json.dumps(v, separators=(", ", ": ")), comma))
    lines.append("}")
    return "\n".join(lines) + "\n"


# =========================================================================================
# Food Court: a two-storey mall food court.
#   Ground (y 0): lobby (south, glass front), coffee shop and security office beside it, the
#   dining hall with two kitchens, a service corridor behind, and restrooms, storage, the
#   stair room and a freezer north of it.
#   Upper (y 3.6, up the stairs): manager's office, landing, control room.
# =========================================================================================
def food_court():
    m = Map("Food Court", 0, "Food Court", traps_div=0.5, enemy_div=0.3, bags_div=0.5)
    d = m.data
    d["materials"] = {
        "floor_tile": {"color": [0.78, 0.74, 0.66], "gloss": 0.25},
        "kitchen_tile": {"color": [0.86, 0.88, 0.86], "gloss": 0.4},
        "plaster": {"color": [0.83, 0.8, 0.74]},
        "concrete": {"color": [0.55, 0.55, 0.53]},
        "wood": {"color": [0.52, 0.36, 0.22], "gloss": 0.15},
        "steel": {"color": [0.66, 0.68, 0.7], "gloss": 0.7},
        "glass": {"color": [0.6, 0.78, 0.86, 0.35], "gloss": 0.9},
        "carpet": {"color": [0.3, 0.34, 0.42]},
    }
    d["lighting"] = {
        "ambient": [0.42, 0.42, 0.46],
        "sky": {"material": "FoodCourtSky",
                "colors": {"_Color1": [0.36, 0.58, 0.86], "_Color2": [0.78, 0.84, 0.9]}},
        "fog": {"enabled": False, "mode": "linear", "start": 20, "end": 70},
    }
    d["ambience"] = {"clip": "food_court_hum", "volume": 0.35}

    G, H = 0.0, 3.4          # ground floor, ground wall height (under the slab)
    U, UH = 3.6, 3.0         # upper floor, upper wall height
    X0, X1, Z0, Z1 = -20.0, 20.0, -15.0, 15.0

    # Floors, slab with the stairwell, roof over the upper rooms.
    m.slab("ground", X0, X1, Z0, Z1, G, "floor_tile")
    m.slab("slab_main", X0, X1, Z0, 12.8, U, "concrete")
    m.slab("slab_west", X0, 4.2, 12.8, Z1, U, "carpet")
    m.slab("slab_east", 9.8, X1, 12.8, Z1, U, "concrete")
    m.slab("roof_upper", -8.0, X1, 8.0, Z1, U + UH + 0.2, "concrete", layer="Wall")

    # Outer walls: glass shop front on the lobby.
    m.wall_x("outer_south_w", Z0, X0, -6.0, G, H)
    m.box("lobby_glass", (0.0, H / 2, Z0), (12.0, H, WALL_T), "glass", tag="Glass", layer="Glass",
          breakable="glass")
    m.wall_x("outer_south_e", Z0, 6.0, X1, G, H)
    m.wall_x("outer_north", Z1, X0, X1, G, H)
    m.wall_z("outer_west", X0, Z0, Z1, G, H)
    m.wall_z("outer_east", X1, Z0, Z1, G, H)

    # South band | hall and kitchens.
    m.wall_x("hall_south", -9.0, X0, X1, G, H,
             openings=[(-10.0, -8.8, DOOR_H), (-1.5, 1.5, 2.4), (8.8, 10.0, DOOR_H)])
    m.wall_z("coffee_lobby", -6.0, Z0, -9.0, G, H, openings=[(-13.0, -11.8, DOOR_H)])
    m.wall_z("lobby_security", 6.0, Z0, -9.0, G, H, openings=[(-13.0, -11.8, DOOR_H)])
    # Kitchens | hall.
    m.wall_z("kitchen_w_hall", -12.0, -9.0, 5.0, G, H, openings=[(-4.0, -2.8, DOOR_H)], material="kitchen_tile")
    m.wall_z("kitchen_e_hall", 12.0, -9.0, 5.0, G, H, openings=[(-4.0, -2.8, DOOR_H)], material="kitchen_tile")
    # Hall and kitchens | service corridor: kitchen back doors, two open doorways from the hall.
    m.wall_x("corridor_south", 5.0, X0, X1, G, H,
             openings=[(-17.0, -15.8, DOOR_H), (-6.0, -4.5, DOOR_H), (4.5, 6.0, DOOR_H), (15.8, 17.0, DOOR_H)])
    # Service corridor | north rooms.
    m.wall_x("corridor_north", 8.0, X0, X1, G, H,
             openings=[(-17.0, -15.8, DOOR_H), (-3.6, -2.4, DOOR_H), (2.6, 4.0, DOOR_H), (15.8, 17.0, DOOR_H)])
    m.wall_z("restroom_storage", -8.0, 8.0, Z1, G, H)
    m.wall_z("storage_stairs", 2.0, 8.0, Z1, G, H)
    m.wall_z("stairs_freezer", 12.0, 8.0, Z1, G, H, material="steel")

    # Stairs: 18 steps of 0.2 m rise and 0.3 m run, from the stair room up to the landing.
    m.stairs("stair", 4.4, 13.2, 14.8, G, 0.2, 0.3, 18, "concrete")
    m.box("stair_rail_low", (7.1, 0.5, 13.1), (5.4, 1.0, 0.1), "steel", tag="Penetrable", layer="Wall")

    # Upper rooms.
    m.wall_x("upper_south", 8.0, -8.0, X1, U, UH)
    m.wall_x("upper_north", Z1, -8.0, X1, U, UH)
    m.wall_z("upper_west", -8.0, 8.0, Z1, U, UH)
    m.wall_z("upper_east", X1, 8.0, Z1, U, UH)
    m.wall_z("office_landing", 4.0, 8.0, Z1, U, UH, openings=[(9.0, 10.2, DOOR_H)])
    m.wall_z("landing_control", 12.0, 8.0, Z1, U, UH, openings=[(9.0, 10.2, DOOR_H)])
    m.box("stairwell_rail", (7.0, U + 0.5, 12.8), (5.6, 1.0, 0.1), "steel", tag="Penetrable", layer="Wall")

    # Hall furniture: pillars, serving counters, a planter.
    for i, (x, z) in enumerate([(-4.0, -4.0), (4.0, -4.0), (-4.0, 1.0), (4.0, 1.0)]):
        m.box("pillar_%d" % i, (x, H / 2, z), (0.6, H, 0.6), "concrete")
    m.box("counter_w", (-11.2, 0.55, 0.0), (0.8, 1.1, 4.0), "wood")
    m.box("counter_e", (11.2, 0.55, 0.0), (0.8, 1.1, 4.0), "wood")
    m.box("planter", (0.0, 0.4, -2.0), (2.0, 0.8, 2.0), "concrete")
    # Kitchens: islands; coffee counter; security desks; lobby planters; storage shelves.
    m.box("island_w", (-16.0, 0.45, -2.0), (3.0, 0.9, 1.2), "steel")
    m.box("island_e", (16.0, 0.45, -2.0), (3.0, 0.9, 1.2), "steel")
    m.box("coffee_counter", (-13.0, 0.55, -13.6), (4.0, 1.1, 0.8), "wood")
    m.box("security_desk", (12.0, 0.4, -13.2), (3.0, 0.8, 1.0), "wood")
    m.box("lobby_planter_w", (-4.0, 0.4, -12.0), (1.0, 0.8, 1.0), "concrete")
    m.box("lobby_planter_e", (4.0, 0.4, -12.0), (1.0, 0.8, 1.0), "concrete")
    m.box("shelf_0", (-5.5, 1.0, 13.0), (3.0, 2.0, 0.6), "steel", tag="Penetrable")
    m.box("shelf_1", (0.0, 1.0, 10.5), (0.6, 2.0, 3.0), "steel", tag="Penetrable")
    m.box("freezer_rack", (19.4, 1.0, 11.5), (0.6, 2.0, 4.0), "steel")
    m.box("office_desk", (-3.0, U + 0.4, 12.5), (2.0, 0.8, 1.0), "wood")
    m.box("control_console", (17.0, U + 0.5, 14.3), (4.0, 1.0, 0.8), "steel")

    # Doors.
    m.door_x("door_coffee_hall", -10.0, -9.0)
    m.door_x("door_lobby_hall_l", -1.5, -9.0, width=1.5, height=2.4, kind="openclosedouble")
    m.door_x("door_lobby_hall_r", 0.0, -9.0, width=1.5, height=2.4, kind="openclosedouble", swing=-90, flip=True)
    m.door_x("door_security_hall", 8.8, -9.0)
    m.door_z("door_coffee_lobby", -6.0, -13.0)
    m.door_z("door_lobby_security", 6.0, -13.0)
    m.door_z("door_kitchen_w", -12.0, -4.0, kind="opencloseDoor1")
    m.door_z("door_kitchen_e", 12.0, -4.0, kind="opencloseDoor1")
    m.door_x("door_kitchen_w_back", -17.0, 5.0, material="steel")
    m.door_x("door_kitchen_e_back", 15.8, 5.0, material="steel")
    m.door_x("door_restroom", -17.0, 8.0)
    m.door_x("door_storage", -3.6, 8.0, kind="ClosetopencloseDoor")
    m.door_x("door_freezer", 15.8, 8.0, material="steel")
    m.door_z("door_office", 4.0, 9.0, y0=U)
    m.door_z("door_control", 12.0, 9.0, y0=U, material="steel")

    # Spawns: the lobby and both ends of the service corridor.
    m.spawn(-2.5, G, -13.5, 0)
    m.spawn(2.5, G, -13.5, 0)
    m.spawn(0.0, G, -14.2, 0)
    m.spawn(-19.0, G, 6.5, 90)
    m.spawn(19.0, G, 6.5, 270)

    # Patrol graph.
    for nid, x, fy, z in [
        ("hall_sw", -5.25, G, -7.0), ("hall_se", 5.25, G, -7.0), ("hall_w", -9.5, G, -3.4),
        ("hall_e", 9.5, G, -3.4), ("hall_nw", -5.25, G, 3.5), ("hall_n", 0.0, G, 3.5), ("hall_ne", 5.25, G, 3.5),
        ("kit_w1", -13.5, G, -3.4), ("kit_w2", -18.5, G, -6.5), ("kit_w3", -13.5, G, 3.5), ("kit_w4", -16.4, G, 3.5),
        ("kit_e1", 13.5, G, -3.4), ("kit_e2", 18.5, G, -6.5), ("kit_e3", 13.5, G, 3.5), ("kit_e4", 16.4, G, 3.5),
        ("cor_ww", -16.4, G, 6.5), ("cor_mw", -5.25, G, 6.5), ("cor_sto", -3.0, G, 6.5), ("cor_st", 3.3, G, 6.5),
        ("cor_me", 5.25, G, 6.5), ("cor_ee", 16.4, G, 6.5),
        ("rest", -16.4, G, 11.0), ("sto", -3.0, G, 11.5), ("frz", 16.4, G, 10.5),
        ("st_in", 3.3, G, 11.0), ("st_bottom", 3.3, G, 14.0), ("st_top", 10.8, U, 14.0),
        ("land_e", 10.8, U, 9.6), ("land_w", 6.0, U, 9.6), ("off", 0.0, U, 9.6), ("off2", -5.0, U, 11.5),
        ("ctl", 15.0, U, 9.6), ("ctl2", 17.0, U, 12.5),
    ]:
        m.node(nid, x, fy, z)
    m.link("hall_sw", "hall_se", "hall_e", "hall_ne", "hall_n", "hall_nw", "hall_w", "hall_sw")
    m.link("hall_sw", "hall_nw")
    m.link("hall_se", "hall_ne")
    m.link("hall_w", "kit_w1", "kit_w2")
    m.link("kit_w1", "kit_w3", "kit_w4", "cor_ww", "rest")
    m.link("hall_e", "kit_e1", "kit_e2")
    m.link("kit_e1", "kit_e3", "kit_e4", "cor_ee", "frz")
    m.link("hall_nw", "cor_mw")
    m.link("hall_ne", "cor_me")
    m.link("cor_ww", "cor_mw", "cor_sto", "cor_st", "cor_me", "cor_ee")
    m.link("cor_sto", "sto")
    m.link("cor_st", "st_in", "st_bottom", "st_top", "land_e", "land_w", "off", "off2")
    m.link("land_e", "ctl", "ctl2")

    # Hostiles (ground, then upper). Night adds two patrols; the office manager is day only.
    m.hostile("EnemySMG", -6.0, G, -6.0, 45, start="hall_sw", flags={"Can_Patrol": True})
    m.hostile("EnemyShotgun", 6.5, G, 2.5, 200)
    m.hostile("EnemySMG", 0.0, G, 3.0, 180, start="hall_n", flags={"Can_Patrol": True, "CanChase": True})
    m.hostile("EnemyMelee", -18.0, G, -6.0, 90)
    m.hostile("EnemySMG", -14.0, G, 1.5, 135, flags={"IsHiding": True})
    m.hostile("EnemySMG", 18.0, G, -6.0, 270)
    m.hostile("EnemyShielder", 14.5, G, 2.0, 225)
    m.hostile("EnemySMG", -16.0, G, -11.0, 60)
    m.hostile("EnemyShotgun", 16.0, G, -11.5, 300)
    m.hostile("EnemySMG", -2.0, G, 6.5, 270, start="cor_sto", flags={"Can_Patrol": True, "Can_Run": True})
    m.hostile("EnemyMelee", -3.0, G, 12.0, 180, flags={"IsHiding": True})
    m.hostile("EnemySMG", -16.0, G, 12.5, 180)
    m.hostile("EnemyShielder", 16.0, G, 12.0, 180)
    m.hostile("EnemySMG", -2.0, U, 10.5, 90, time="day", flags={"IsHidingStand": True})
    m.hostile("EnemyShotgun", 15.5, U, 11.0, 270)
    m.hostile("EnemySMG", 7.0, U, 9.6, 90, time="night", start="land_w", flags={"Can_Patrol": True})
    m.hostile("EnemySMG", -8.5, G, -3.4, 90, time="night", start="hall_w", flags={"Can_Patrol": True})

    # Intel bags, one per back room.
    m.bag(-19.0, G, 4.0)
    m.bag(19.0, G, -8.0, 90)
    m.bag(-19.0, G, -14.2)
    m.bag(19.0, G, -14.2, 45)
    m.bag(-7.0, G, 14.2)
    m.bag(-19.0, G, 14.2)
    m.bag(-7.0, U, 14.2, 30)
    m.bag(19.0, U, 9.0)

    # Security cameras on the approach: one over the lobby from above the hall doorway, one
    # down each end of the service corridor where the side spawns come in. A decoy stands in
    # the hall, in line with the lobby doorway, to draw the first shot.
    m.camera(4.0, 2.9, -9.4, 200, pitch=25)
    m.camera(-19.5, 2.9, 6.5, 90)
    m.camera(19.5, 2.9, 6.5, 270)
    m.decoy(0.0, G, -4.5, 180)

    # Traps: tripwires tied to doors, barbed wire across the corridor and the hall entrance.
    m.wire_trap(-3.0, G, 9.0, (-3.0, 0.3, 8.1))
    m.wire_trap(16.4, G, 9.0, (16.4, 0.3, 8.1), flash=True)
    m.wire_trap(3.0, U, 9.6, (3.9, U + 0.3, 9.6))
    m.wire_trap(-16.4, G, 4.0, (-16.4, 0.3, 4.9), kind="Mine")
    m.barbed_wire(10.0, G, 6.5, (0.6, 0.8, 2.6))
    m.barbed_wire(0.0, G, -7.6, (3.0, 0.8, 0.6))

    # Props: flip tables and chairs in the hall, kitchen fittings, office furniture.
    m.prop("TableFlipL", "table_0", (-2.0, 0.4, -6.0), (1.6, 0.8, 0.8))
    m.prop("TableFlipR", "table_1", (2.0, 0.4, -6.0), (1.6, 0.8, 0.8))
    m.prop("TableFlipL", "table_2", (-2.2, 0.4, 1.5), (1.6, 0.8, 0.8))
    m.prop("TableFlipR", "table_3", (2.2, 0.4, 1.5), (1.6, 0.8, 0.8))
    for i, (x, z) in enumerate([(-2.0, -6.8), (2.0, -6.8), (-2.2, 2.3), (2.2, 2.3), (-7.5, 0.5), (7.5, -1.0)]):
        m.prop("Props", "chair_%d" % i, (x, 0.45, z), (0.45, 0.9, 0.45), mass=4)
    m.prop("Props", "tray_stack", (-11.2, 1.2, 1.2), (0.4, 0.2, 0.3), material="steel", mass=1)
    m.prop("OvenFlip", "oven_w", (-19.5, 0.45, -2.0), (0.8, 0.9, 0.8), material="steel")
    m.prop("OvenFlip", "oven_e", (19.5, 0.45, -2.0), (0.8, 0.9, 0.8), material="steel")
    m.prop("FanRotation", "fan_w", (-16.0, 3.2, -2.0), (1.2, 0.1, 1.2), material="steel",
           flags={"NoInfluence": True})
    m.prop("FanRotation", "fan_e", (16.0, 3.2, -2.0), (1.2, 0.1, 1.2), material="steel",
           flags={"NoInfluence": True})
    m.prop("Drawer_Pull_X", "office_drawers", (-7.5, U + 0.4, 9.0), (0.6, 0.8, 0.5))
    m.prop("BlindOpenClose", "office_blinds", (-2.0, U + 1.6, 14.85), (1.5, 1.2, 0.05), material="plaster")

    # Lights: daylight through the skylights and ceiling panels; at night a moon and the
    # emergency lamps only.
    m.light(name="Sun", type="directional", group="morning", rotation=[50, -30, 0], color=[1.0, 0.95, 0.86],
            intensity=1.1, shadows=True)
    for i, (x, z) in enumerate([(-6.0, -5.0), (6.0, -5.0), (-6.0, 2.0), (6.0, 2.0)]):
        m.light(name="HallPanel%d" % i, type="point", group="morning", position=[x, 3.2, z],
                color=[1.0, 0.97, 0.9], intensity=1.2, range=12)
    m.light(name="Moon", type="directional", group="night", rotation=[60, 150, 0], color=[0.45, 0.52, 0.7],
            intensity=0.25)
    for i, (x, y, z) in enumerate([(0.0, 3.0, -8.6), (0.0, 3.0, 7.6), (8.0, U + 2.6, 12.0)]):
        m.light(name="Emergency%d" % i, type="point", group="night", position=[x, y, z], color=[1.0, 0.45, 0.3],
                intensity=0.6, range=8)
    m.write("food_court.json")


# =========================================================================================
# The other maps: one or two rooms each, enough to load and play until they are built out.
# =========================================================================================
def small_map(scene, index, name, file_name, palette, sky, shares=(0.5, 0.25, 0.34), second_room=True,
              ambience="", extra=None):
    m = Map(scene, index, name, *shares)
    d = m.data
    d["materials"] = {
        "floor": {"color": palette[0], "gloss": 0.2},
        "wall": {"color": palette[1]},
        "wood": {"color": [0.5, 0.35, 0.22], "gloss": 0.15},
        "steel": {"color": [0.62, 0.64, 0.66], "gloss": 0.7},
    }
    d["lighting"] = {"ambient": [0.4, 0.4, 0.44],
                     "sky": {"material": name.replace(" ", "") + "Sky",
                             "colors": {"_Color1": sky[0], "_Color2": sky[1]}}}
    d["ambience"] = {"clip": ambience or file_name.replace(".json", "") + "_ambience", "volume": 0.4}
    H = 3.2
    # Room A x[-10,0], room B x[0,10] (if any), z[-6,6].
    x1 = 10.0 if second_room else 0.0
    m.slab("ground", -10.0, x1, -6.0, 6.0, 0.0, "floor")
    m.slab("ceiling", -10.0, x1, -6.0, 6.0, H + 0.2, "wall", layer="Wall")
    m.wall_x("wall_south", -6.0, -10.0, x1, 0.0, H, material="wall")
    m.wall_x("wall_north", 6.0, -10.0, x1, 0.0, H, material="wall")
    m.wall_z("wall_west", -10.0, -6.0, 6.0, 0.0, H, material="wall")
    m.wall_z("wall_east", x1, -6.0, 6.0, 0.0, H, material="wall")
    if second_room:
        m.wall_z("wall_middle", 0.0, -6.0, 6.0, 0.0, H, openings=[(-0.6, 0.6, DOOR_H)], material="wall")
        m.door_z("door_middle", 0.0, -0.6)
    m.box("crate", (-4.0, 0.5, 2.5), (1.0, 1.0, 1.0), "wood", tag="Penetrable")
    m.spawn(-8.5, 0.0, -4.5, 45)
    m.spawn(-8.5, 0.0, 4.5, 135)
    m.spawn(-8.5, 0.0, 0.0, 90)
    m.node("a_south", -5.0, 0.0, -3.5)
    m.node("a_north", -5.0, 0.0, 4.5)
    m.link("a_south", "a_north")
    m.hostile("EnemySMG", -4.0, 0.0, -3.0, 270, start="a_south", flags={"Can_Patrol": True})
    m.bag(-9.3, 0.0, 5.3)
    if second_room:
        m.node("door_a", -1.5, 0.0, 0.0)
        m.node("door_b", 1.5, 0.0, 0.0)
        m.node("b_mid", 6.0, 0.0, 0.0)
        m.link("a_south", "door_a", "door_b", "b_mid")
        m.link("a_north", "door_a")
        m.hostile("EnemyShotgun", 7.0, 0.0, 3.5, 225)
        m.hostile("EnemySMG", 5.0, 0.0, 0.5, 270, start="b_mid")
        m.hostile("EnemyMelee", 8.5, 0.0, -4.5, 315, time="night")
        m.bag(9.3, 0.0, -5.3)
        m.bag(4.0, 0.0, 5.3)
        m.wire_trap(1.2, 0.0, 1.2, (0.1, 0.3, 0.0))
        # A camera in the far corner watches the middle door; a decoy waits beyond it.
        m.camera(9.5, 2.7, 5.5, 225)
        m.decoy(3.5, 0.0, -2.5, 270)
    else:
        m.hostile("EnemyShotgun", -2.0, 0.0, 4.0, 225)
        # One room: a camera in the far corner watches the entrance.
        m.camera(-0.5, 2.7, -5.5, 300)
    m.light(name="Sun", type="directional", group="morning", rotation=[50, -30, 0], color=[1.0, 0.95, 0.88],
            intensity=1.0, shadows=True)
    m.light(name="CeilingA", type="point", group="morning", position=[-5.0, H - 0.3, 0.0], color=[1, 0.97, 0.9],
            intensity=1.0, range=10)
    m.light(name="Moon", type="directional", group="night", rotation=[60, 150, 0], color=[0.45, 0.52, 0.7],
            intensity=0.25)
    m.light(name="NightLamp", type="point", group="night", position=[-5.0, H - 0.3, 0.0], color=[1, 0.6, 0.35],
            intensity=0.5, range=7)
    if extra:
        extra(m)
    m.write(file_name)


def plane_extras(m):
    # The cabin's rear door: the jump-out volume the plane event waits for.
    m.trigger(name="jumpOutTrigger", kind="DetectPlayerEvent", center=[-9.0, 1.0, 0.0], size=[1.5, 2.0, 3.0],
              ObjectTagName="Player")


def crash_extras(m):
    # Wave hostiles appear 1.25 below these nodes.
    m.node("wave_0", -7.0, 0.0, -4.0)
    m.node("wave_1", -7.0, 0.0, 4.0)
    m.node("wave_2", -2.0, 0.0, 0.0)
    m.data["nodeGroups"] = [{"name": "waves", "nodes": ["wave_0", "wave_1", "wave_2"]}]


def main():
    food_court()
    small_map("Apartment", 1, "Apartment", "apartment.json", ([0.55, 0.45, 0.35], [0.86, 0.83, 0.76]),
              ([0.95, 0.55, 0.35], [0.98, 0.72, 0.5]))
    small_map("Police Station", 2, "Police Station", "police_station.json", ([0.5, 0.5, 0.52], [0.7, 0.74, 0.8]),
              ([0.4, 0.6, 0.85], [0.78, 0.84, 0.9]))
    small_map("Plane", 3, "Plane", "plane.json", ([0.4, 0.4, 0.45], [0.85, 0.85, 0.82]),
              ([0.3, 0.5, 0.85], [0.75, 0.82, 0.92]), shares=(0.5, 0.0, 0.0), second_room=False,
              extra=plane_extras)
    small_map("Ship", 4, "Ship", "ship.json", ([0.45, 0.35, 0.28], [0.75, 0.75, 0.72]),
              ([0.35, 0.55, 0.8], [0.7, 0.8, 0.88]))
    small_map("Crash", 5, "Crash", "crash.json", ([0.42, 0.38, 0.3], [0.6, 0.56, 0.5]),
              ([0.9, 0.5, 0.3], [0.95, 0.68, 0.45]), shares=(0.5, 0.0, 0.0), second_room=False,
              extra=crash_extras)
    small_map("Clinic", 6, "Clinic", "clinic.json", ([0.85, 0.87, 0.88], [0.9, 0.92, 0.92]),
              ([0.4, 0.6, 0.85], [0.78, 0.84, 0.9]))
    small_map("Restaurant", 7, "Restaurant", "restaurant.json", ([0.45, 0.3, 0.22], [0.8, 0.7, 0.6]),
              ([0.95, 0.55, 0.35], [0.98, 0.72, 0.5]))


if __name__ == "__main__":
    main()
