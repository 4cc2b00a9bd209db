# The libraries' layers, bottom first. A library links only libraries of layers below its own,
# so the link graph has no cycle and no program depends on the order in which the linker meets
# the archives. Where a lower library needs an upper one, the lower declares a hook (a function
# pointer with a harmless default) and the upper installs it. A new library joins a layer here;
# configuring fails on a library without a layer or a link that does not go down, and the
# layers.symbols test fails on a call up that the link graph does not show.
set(VESK_LAYERS
  "vesk_platform"
  "vesk_platform_sdl vesk_m68k vesk_z80 vesk_vdp vesk_sound vesk_sh2 vesk_disasm"
  "vesk_core"
  "vesk_segacd vesk_sega32x"
  "vesk_media"
  "vesk_headless_options vesk_fuzz_harness"
  "vesk_host"
  "vesk_online vesk_debugger"
  "vesk_app")

# vesk_layer_problems(OUT LAYERS <layer>... LIBRARIES <library>... EDGES <from>><to>...): every
# library without a layer and every link that does not go to a lower layer, as messages.
function(vesk_layer_problems out)
  cmake_parse_arguments(ARG "" "" "LAYERS;LIBRARIES;EDGES" ${ARGN})
  set(level 0)
  foreach(layer IN LISTS ARG_LAYERS)
    separate_arguments(members UNIX_COMMAND "${layer}")
    foreach(library IN LISTS members)
      set(level_${library} ${level})
    endforeach()
    math(EXPR level "${level} + 1")
  endforeach()
  set(problems "")
  foreach(library IN LISTS ARG_LIBRARIES)
    if(NOT DEFINED level_${library})
      list(APPEND problems "${library} has no layer in VESK_LAYERS")
    endif()
  endforeach()
  foreach(edge IN LISTS ARG_EDGES)
    string(REPLACE ">" ";" pair "${edge}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(DEFINED level_${from} AND DEFINED level_${to} AND NOT level_${to} LESS level_${from})
      list(APPEND problems "${from} links ${to}, which is not in a layer below it")
    endif()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

function(vesk_collect_targets directory out)
  get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    vesk_collect_targets(${subdirectory} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The project's libraries (static libraries named vesk_*) and their direct links among
# themselves, as from>to.
function(vesk_link_graph libraries_out edges_out)
  vesk_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(libraries "")
  set(edges "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY" OR NOT target MATCHES "^vesk_")
      continue()
    endif()
    list(APPEND libraries ${target})
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS direct interface)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link MATCHES "^vesk_" AND TARGET ${link})
        list(APPEND edges "${target}>${link}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES edges)
  set(${libraries_out} "${libraries}" PARENT_SCOPE)
  set(${edges_out} "${edges}" PARENT_SCOPE)
endfunction()

# vesk_link_reach(OUT library edges): every library the library reaches through its links
# (from>to edges), itself not included unless a cycle leads back to it.
function(vesk_link_reach out library edges)
  set(reached "")
  set(queue ${library})
  while(queue)
    list(POP_FRONT queue current)
    foreach(edge IN LISTS edges)
      if(edge MATCHES "^${current}>(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST reached)
        list(APPEND reached ${CMAKE_MATCH_1})
        list(APPEND queue ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endwhile()
  set(${out} "${reached}" PARENT_SCOPE)
endfunction()

# Every header a library's folder includes from another folder whose library it does not reach
# through its links: a call or a type taken from above, even where no symbol shows it.
function(vesk_include_problems out libraries edges)
  set(problems "")
  foreach(library IN LISTS libraries)
    get_target_property(directory ${library} SOURCE_DIR)
    file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${directory})
    vesk_link_reach(reached ${library} "${edges}")
    # The library's own sources and every header of its folder.
    get_target_property(sources ${library} SOURCES)
    file(GLOB files ${directory}/*.h)
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${directory})
      list(APPEND files ${source})
    endforeach()
    foreach(file IN LISTS files)
      # A source made by the build (a generated table) does not exist yet when this runs.
      if(NOT EXISTS ${file})
        continue()
      endif()
      file(STRINGS ${file} includes REGEX "^#include \"[a-z0-9_]+/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^#include \"([a-z0-9_]+)/.*" "\\1" included "${line}")
        if(included STREQUAL folder OR NOT TARGET vesk_${included} OR vesk_${included} STREQUAL library
           OR vesk_${included} IN_LIST reached)
          continue()
        endif()
        file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${file})
        list(APPEND problems "${name} includes ${included}/, whose library ${library} does not link")
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

# Once every folder is added: stops the configuration on a break of the layering, and writes
# the graph with the archives' paths for the layers.symbols test.
function(vesk_check_layers)
  vesk_link_graph(libraries edges)
  vesk_layer_problems(problems LAYERS ${VESK_LAYERS} LIBRARIES ${libraries} EDGES ${edges})
  vesk_include_problems(include_problems "${libraries}" "${edges}")
  list(APPEND problems ${include_problems})
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The libraries break their layering:\n  ${text}")
  endif()
  set(content "set(VESK_LINKS \"${edges}\")\nset(VESK_LIBRARIES \"${libraries}\")\n")
  foreach(library IN LISTS libraries)
    string(APPEND content "set(VESK_ARCHIVE_${library} \"$<TARGET_FILE:${library}>\")\n")
  endforeach()
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layers_graph.cmake CONTENT "${content}")
endfunction()
