# orvella_library(NAME DEPS ...): one library per src/ folder, made of every .cpp in it.
function(orvella_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA_SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  file(GLOB cpps CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT cpps AND NOT ARG_EXTRA_SOURCES)
    # A folder with no code yet still stands in the chain of libraries.
    add_library(orvella_${name} INTERFACE)
    target_include_directories(orvella_${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src
      ${PROJECT_BINARY_DIR}/generated)
    target_link_libraries(orvella_${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(orvella_${name} STATIC ${srcs} ${ARG_EXTRA_SOURCES})
  target_include_directories(orvella_${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src
    ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(orvella_${name} PUBLIC ${ARG_DEPS})
  target_compile_definitions(orvella_${name} PUBLIC QT_NO_KEYWORDS)
endfunction()

# orvella_tests(NAME [WIDGETS] [TIMEOUT s] DEPS ...): one test program per tests/ folder, made of
# every .cpp in it. WIDGETS runs the tests inside a QApplication (offscreen), otherwise a QCoreApplication.
function(orvella_tests name)
  cmake_parse_arguments(ARG "WIDGETS" "TIMEOUT" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT srcs)
    return()
  endif()
  if(ARG_WIDGETS)
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/main_widgets.cpp)
    list(APPEND ARG_DEPS Qt6::Widgets Qt6::Test)
  else()
    list(APPEND srcs ${PROJECT_SOURCE_DIR}/tests/support/main_core.cpp)
    list(APPEND ARG_DEPS Qt6::Core Qt6::Test)
  endif()
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_include_directories(test_${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(test_${name} PRIVATE
    ORVELLA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVELLA_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    ORVELLA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
