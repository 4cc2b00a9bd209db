# cmake -P VeskLayersSelfTest.cmake: the layering check itself, on small graphs: it must pass a
# graph that only goes down and refuse a cycle, a sideways link and a library without a layer.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/VeskLayers.cmake)

vesk_layer_problems(clean LAYERS "a" "b c" "d" LIBRARIES a b c d EDGES "b>a" "c>a" "d>b" "d>a")
vesk_layer_problems(cycle LAYERS "a" "b" LIBRARIES a b EDGES "b>a" "a>b")
vesk_layer_problems(self LAYERS "a" LIBRARIES a EDGES "a>a")
vesk_layer_problems(sideways LAYERS "a" "b c" LIBRARIES a b c EDGES "b>c")
vesk_layer_problems(unlisted LAYERS "a" LIBRARIES a e EDGES "")

if(clean)
  message(FATAL_ERROR "a graph that only goes down was refused: ${clean}")
endif()
foreach(graph cycle self sideways unlisted)
  if(NOT ${graph})
    message(FATAL_ERROR "the ${graph} graph passed the check")
  endif()
endforeach()
vesk_link_reach(reach a "a>b;b>c;d>a")
if(NOT reach STREQUAL "b;c")
  message(FATAL_ERROR "a reaches ${reach} through a>b>c")
endif()
message(STATUS "the layering check refuses a cycle, a sideways link and a library without a layer")
