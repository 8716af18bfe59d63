# Precompiled headers. Most of a small file's compile was spent reading the same headers again: the
# Windows API (some 90,000 lines), the standard library, googletest in the tests, and the run-time
# library's and class library's own base headers. Each target with several sources compiles them
# once into its precompiled header (with the target's own flags: the tests' -U_WIN32, the
# sanitizers), and its sources start from it.
#
# What a target's header holds follows the layer its folder is in: the standard library and the
# run-time library for all; the dataset model for the layers that use it; the Windows API and the
# class library's base for the folders above ui/ in the winelib build; googletest for the programs
# that link it. A source that must not see the Windows API (the JPEG decoder: libjpeg and the API
# both define `boolean`) is marked SKIP_PRECOMPILE_HEADERS beside its target.

set(VELBOR_PCH_STANDARD <algorithm> <cstdint> <cstring> <deque> <functional> <map> <memory> <set> <string>
    <unordered_map> <utility> <vector>)
set(VELBOR_PCH_CORE AnsiString.h Exceptions.h DateTime.h Object.h Variant.h Event.h Persistent.h TypInfo.h
    Component.h Strings.h Collection.h Format.h Streams.h)
set(VELBOR_PCH_DB DBConsts.h DataSet.h DataSource.h Field.h)
set(VELBOR_PCH_UI WinApi.h Colors.h Graphics.h Messages.h Controls.h Forms.h StdCtrls.h Dialogs.h ImageList.h
    ActnList.h)
# A target with fewer sources spends more on its precompiled header than it saves.
set(VELBOR_PCH_MIN_SOURCES 4)

function(_velbor_targets_in DIR OUT)
  get_property(targets DIRECTORY ${DIR} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${DIR} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _velbor_targets_in(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${OUT} ${targets} PARENT_SCOPE)
endfunction()

function(velbor_precompiled_headers)
  list(TRANSFORM VELBOR_PCH_CORE PREPEND ${CMAKE_SOURCE_DIR}/core/ OUTPUT_VARIABLE core)
  list(TRANSFORM VELBOR_PCH_DB PREPEND ${CMAKE_SOURCE_DIR}/db/ OUTPUT_VARIABLE db)
  list(TRANSFORM VELBOR_PCH_UI PREPEND ${CMAKE_SOURCE_DIR}/ui/ OUTPUT_VARIABLE ui)
  _velbor_targets_in(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE|MODULE_LIBRARY|SHARED_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    if(count LESS VELBOR_PCH_MIN_SOURCES)
      continue()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" layer "${folder}")
    set(headers ${VELBOR_PCH_STANDARD} ${core})
    if(layer MATCHES "^(db|memtable|ui|dataaware|utility|report|bars|app|exchange)$")
      list(APPEND headers ${db})
    endif()
    if(VELBOR_WINELIB AND layer MATCHES "^(ui|dataaware|utility|report|bars|app|exchange)$")
      list(APPEND headers ${ui})
    endif()
    get_target_property(libs ${target} LINK_LIBRARIES)
    if(libs AND "gtest" IN_LIST libs)
      list(APPEND headers <gtest/gtest.h>)
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endforeach()
endfunction()
