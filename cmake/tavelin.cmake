# Helpers that keep every library built the same way.
#
# tv_add_library(<name> SOURCES ... [DEPENDS ...] [QT] [REGISTERS])
#   One static library per directory. Qt-free libraries never see Qt's include paths, so
#   including a Qt header there fails to build. REGISTERS marks a library whose classes
#   register themselves for creation by name at start-up: it is always linked whole, so
#   a class that only an archive names is not dropped by the linker.
#
# tv_add_test(<name> SOURCES ... DEPENDS ... [QT] [PROPERTIES <prop> <value> ...])
#   One GoogleTest executable, its cases registered with CTest. PROPERTIES are set on
#   every case (e.g. FIXTURES_REQUIRED for a server the cases need).

function(tv_link target scope)
  foreach(dep IN LISTS ARGN)
    get_property(whole GLOBAL PROPERTY TV_WHOLE_${dep})
    if(whole)
      target_link_libraries(${target} ${scope} "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    else()
      target_link_libraries(${target} ${scope} ${dep})
    endif()
  endforeach()
endfunction()

function(tv_add_library name)
  cmake_parse_arguments(ARG "QT;REGISTERS" "" "SOURCES;DEPENDS;QT_MODULES" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  tv_link(${name} PUBLIC ${ARG_DEPENDS})
  if(ARG_QT)
    if(NOT ARG_QT_MODULES)
      set(ARG_QT_MODULES Core Gui Widgets)
    endif()
    foreach(m IN LISTS ARG_QT_MODULES)
      target_link_libraries(${name} PUBLIC Qt6::${m})
    endforeach()
  endif()
  if(ARG_REGISTERS)
    set_property(GLOBAL PROPERTY TV_WHOLE_${name} TRUE)
  endif()
endfunction()

# Helper sources that many test programs share are compiled once, into the libraries
# tv_add_test_support makes; a test that lists one of them among its sources links the
# library instead.
function(tv_add_test_support name kind source)
  cmake_parse_arguments(ARG "" "" "DEPENDS;DEFINITIONS" ${ARGN})
  get_filename_component(source ${source} ABSOLUTE)
  add_library(${name} ${kind} ${source})
  tv_link(${name} PUBLIC ${ARG_DEPENDS})
  target_link_libraries(${name} PUBLIC GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TV_BINARY_DIR="${PROJECT_BINARY_DIR}" ${ARG_DEFINITIONS})
  target_compile_options(${name} PRIVATE ${TV_TEST_COMPILE_OPTIONS})
  set_property(GLOBAL APPEND PROPERTY TV_TEST_SUPPORT_SOURCES ${source})
  set_property(GLOBAL PROPERTY TV_TEST_SUPPORT_${source} ${name})
endfunction()

# The test programs' own code does little work (the libraries under test stay optimised),
# and optimising it costs a quarter of its compile time, the largest part of a cold build.
set(TV_TEST_COMPILE_OPTIONS $<$<CONFIG:RelWithDebInfo,Release>:-O0>)

function(tv_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPENDS;PROPERTIES" ${ARGN})
  set(sources "")
  set(support "")
  get_property(shared GLOBAL PROPERTY TV_TEST_SUPPORT_SOURCES)
  foreach(src IN LISTS ARG_SOURCES)
    get_filename_component(abs ${src} ABSOLUTE)
    if(abs IN_LIST shared)
      get_property(lib GLOBAL PROPERTY TV_TEST_SUPPORT_${abs})
      list(APPEND support ${lib})
    else()
      list(APPEND sources ${src})
    endif()
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${support})
  target_compile_options(${name} PRIVATE ${TV_TEST_COMPILE_OPTIONS})
  tv_link(${name} PRIVATE ${ARG_DEPENDS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main tv_test_program_support)
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
  endif()
  target_compile_definitions(${name} PRIVATE
    TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" TV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${ARG_PROPERTIES})
  # The window layers' cases carry a label, so that a run can take them apart from the
  # Qt-free libraries'. Each is a test of its own (`ctest -R` finds it), but the start of a
  # window test program (loading it, Qt's set-up, and under the sanitizers theirs) costs
  # more than most of its cases, so scripts/test.sh runs each such program whole instead
  # (label window_program), in one process, which also finds a case that leans on what an
  # earlier one left. A program of many sources costs more and starts first (until ctest
  # has timed the programs), so that it does not run on alone after the others; one of
  # more than 25 sources is run as a process for each 25, side by side, each taking its
  # part of the cases.
  if(ARG_QT)
    list(APPEND props LABELS window)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ${props})
  if(ARG_QT)
    list(LENGTH sources cost)
    math(EXPR parts "(${cost} + 24) / 25")
    math(EXPR last "${parts} - 1")
    math(EXPR cost "${cost} / ${parts} + 1")
    foreach(part RANGE ${last})
      if(parts EQUAL 1)
        set(test ${name}_whole)
      else()
        math(EXPR shown "${part} + 1")
        set(test ${name}_part${shown}of${parts})
      endif()
      add_test(NAME ${test} COMMAND ${PROJECT_SOURCE_DIR}/cmake/window_share.sh ${part} ${parts} $<TARGET_FILE:${name}>)
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                           ${ARG_PROPERTIES} LABELS window_program TIMEOUT 3600 COST ${cost})
    endforeach()
  endif()
endfunction()

# tv_add_x11_test(<name> <test program> <gtest filter> <server number>)
#   Runs the program's cases matching the filter once more on a real X server (Xvfb through
#   xvfb-run, which scripts/setup.sh installs), where the clipboard and the windows belong
#   to the X server and other programs can hold the clipboard. Each entry looks for a free
#   server number from its own, so that entries running side by side do not race for one.
function(tv_add_x11_test name program filter servernum)
  add_test(NAME ${name}
           COMMAND xvfb-run -a -n ${servernum} -s "-screen 0 1280x1024x24"
                   $<TARGET_FILE:${program}> --gtest_filter=${filter})
  # One process already: it runs with the whole programs (see above).
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" LABELS window_program)
endfunction()
