# The layering rules, checked over the source tree (a ctest runs this script):
#   cmake -DSOURCE_DIR=<repo> -P cmake/CheckLayering.cmake
# 1. A header includes a third-party library's header only inside that library's backend:
#    Bullet, Recast/Detour, ENet, SQLite, SDL, OpenGL and Dear ImGui stay behind our own types.
# 2. engine/ includes nothing of net/, content/ or game/; net/ includes nothing of game/.
# Every break is listed as file:line: the include and the rule; the script then fails.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: pass -DSOURCE_DIR=<the repository>")
endif()

# name | include pattern | folders (prefixes of the path) where its headers may be included
set(third_party
  "Bullet|^(bt[A-Z][A-Za-z0-9_]*\\.h|LinearMath/|BulletCollision/|BulletDynamics/|BulletSoftBody/|bullet/)|engine/physics/bullet/,engine/physics/geom/"
  "Recast/Detour|^(Recast|Detour|DebugDraw|RecastDebugDraw|DetourDebugDraw)[A-Za-z0-9_]*\\.h|^recastnavigation/|engine/nav/"
  "ENet|^enet/|net/client/EnetClientTransport,net/server/EnetServer,net/loadtest/"
  "SQLite|^sqlite3(ext)?\\.h|engine/prefs/PrefDatabase"
  "SDL|^SDL2?/|^SDL[A-Za-z0-9_]*\\.h|apps/stackup/window/"
  "OpenGL|^(GL|GLES[0-9]*|glad|epoxy|KHR)/|apps/stackup/window/"
  "Dear ImGui|^imgui[A-Za-z0-9_]*\\.h|^imgui/|^backends/imgui|apps/stackup/window/")

# layer | what it must not include
set(layers
  "engine/|^(net|content|game|apps)/"
  "net/|^(game|apps)/")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
  "${SOURCE_DIR}/engine/*" "${SOURCE_DIR}/net/*" "${SOURCE_DIR}/game/*" "${SOURCE_DIR}/content/*"
  "${SOURCE_DIR}/apps/*" "${SOURCE_DIR}/tests/*" "${SOURCE_DIR}/bench/*" "${SOURCE_DIR}/fuzz/*")
list(FILTER files INCLUDE REGEX "\\.(h|hpp|cpp|cc)$")

set(breaks "")
foreach(file IN LISTS files)
  file(STRINGS "${SOURCE_DIR}/${file}" lines)
  set(lineNo 0)
  set(isHeader FALSE)
  if(file MATCHES "\\.(h|hpp)$")
    set(isHeader TRUE)
  endif()
  foreach(line IN LISTS lines)
    math(EXPR lineNo "${lineNo} + 1")
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
      continue()
    endif()
    set(target "${CMAKE_MATCH_1}")
    if(isHeader)
      foreach(entry IN LISTS third_party)
        string(REPLACE "|" ";" parts "${entry}")
        list(GET parts 0 name)
        list(LENGTH parts n)
        math(EXPR last "${n} - 1")
        list(GET parts ${last} allowed)
        math(EXPR patternEnd "${last} - 1")
        set(pattern "")
        foreach(i RANGE 1 ${patternEnd})
          list(GET parts ${i} p)
          if(pattern)
            set(pattern "${pattern}|${p}")
          else()
            set(pattern "${p}")
          endif()
        endforeach()
        if(target MATCHES "${pattern}")
          set(inside FALSE)
          string(REPLACE "," ";" allowedList "${allowed}")
          foreach(prefix IN LISTS allowedList)
            string(FIND "${file}" "${prefix}" at)
            if(at EQUAL 0)
              set(inside TRUE)
            endif()
          endforeach()
          if(NOT inside)
            string(APPEND breaks "${file}:${lineNo}: includes <${target}>: a ${name} header outside its backend (${allowed})\n")
          endif()
        endif()
      endforeach()
    endif()
    foreach(entry IN LISTS layers)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 layer)
      list(SUBLIST parts 1 -1 rest)
      string(REPLACE ";" "|" forbidden "${rest}")
      string(FIND "${file}" "${layer}" at)
      if(at EQUAL 0 AND target MATCHES "${forbidden}")
        string(APPEND breaks "${file}:${lineNo}: includes \"${target}\": ${layer} must not depend on that layer\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(breaks)
  message(FATAL_ERROR "Layering rules broken:\n${breaks}")
endif()
list(LENGTH files count)
message(STATUS "Layering rules hold over ${count} files")
