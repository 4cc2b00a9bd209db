# The shared test data from outside the project (CPU vectors, captured ALU results) lives beside
# the repository: ../shared/testdata from a checkout. The tests that read it are registered
# whether it is there or not, so that a missing copy fails them with a message instead of
# leaving them out.
include_guard(GLOBAL)
if(NOT VESK_TESTDATA_DIR)
  set(VESK_TESTDATA_DIR ${CMAKE_SOURCE_DIR}/../shared/testdata)
  foreach(candidate ${CMAKE_SOURCE_DIR}/../shared/testdata ${CMAKE_SOURCE_DIR}/../../shared/testdata
                    /work/shared/testdata)
    if(EXISTS ${candidate}/z80)
      set(VESK_TESTDATA_DIR ${candidate})
      break()
    endif()
  endforeach()
  get_filename_component(VESK_TESTDATA_DIR ${VESK_TESTDATA_DIR} ABSOLUTE)
  set(VESK_TESTDATA_DIR ${VESK_TESTDATA_DIR} CACHE PATH "Shared test data from outside the project")
endif()
if(NOT EXISTS ${VESK_TESTDATA_DIR})
  message(WARNING "The shared test data is not at ${VESK_TESTDATA_DIR}: the CPU vector tests will fail "
                  "(set VESK_TESTDATA_DIR)")
endif()
