# Shared build helpers: warnings, sanitizers, one library per source folder, one test per file.

set(STINTBAR_WARNINGS -Wall -Wextra -Wpedantic)
if(STINTBAR_WERROR)
  list(APPEND STINTBAR_WARNINGS -Werror)
endif()

if(STINTBAR_SANITIZE)
  add_compile_options(-fsanitize=${STINTBAR_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${STINTBAR_SANITIZE})
endif()

function(stintbar_target_defaults target)
  target_compile_options(${target} PRIVATE ${STINTBAR_WARNINGS})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
endfunction()

# stintbar_library(name DIR folder [DEPS ...]): a static library of every .cpp in the folder
# (and its sub-folders), so adding a file never means editing a shared list.
function(stintbar_library name)
  cmake_parse_arguments(ARG "FLAT" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(ARG_FLAT)
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h ${ARG_DIR}/*.qrc)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ex}")
  endforeach()
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${sources})
    stintbar_target_defaults(${name})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder that has only headers so far.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# Every tests/<dir>/Test*.cpp is one ctest entry. The files of a folder are compiled into one
# executable (QTEST_MAIN registers the class, the shared main runs the one named on the command
# line), which saves a link per test; a file with a main of its own stays an executable of its own.
function(stintbar_add_tests dir)
  cmake_parse_arguments(ARG "" "LABEL" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/Test*.cpp)
  set(rel ${dir})
  if(IS_ABSOLUTE ${dir})
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
  endif()
  string(REPLACE "/" "_" group "tests_${rel}")
  set(grouped)
  set(names)
  foreach(src IN LISTS sources)
    get_filename_component(name ${src} NAME_WE)
    file(READ ${src} text)
    if(text MATCHES "int main\\(")
      add_executable(${name} ${src})
      stintbar_test_target(${name} "${ARG_DEPS}")
      add_test(NAME ${name} COMMAND ${name})
    else()
      list(APPEND grouped ${src})
      add_test(NAME ${name} COMMAND ${group} ${name})
    endif()
    list(APPEND names ${name})
  endforeach()
  if(grouped)
    add_executable(${group} ${PROJECT_SOURCE_DIR}/tests/support/GroupedMain.cpp ${grouped})
    stintbar_test_target(${group} "${ARG_DEPS}")
    target_compile_options(${group} PRIVATE
      -include ${PROJECT_SOURCE_DIR}/tests/support/GroupedTests.h)
  endif()
  foreach(name IN LISTS names)
    set_tests_properties(${name} PROPERTIES
      LABELS "${ARG_LABEL}"
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.qpa.*=false;STINTBAR_TEST_BUILD_DIR=${PROJECT_BINARY_DIR};STINTBAR_TEST_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
      TIMEOUT 120)
  endforeach()
endfunction()

function(stintbar_test_target target deps)
  stintbar_target_defaults(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${deps} Qt6::Test)
endfunction()
