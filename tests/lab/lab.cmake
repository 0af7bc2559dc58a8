# The network lab as a CTest fixture: lab_up builds it before the first test
# that needs it and lab_down tears it down after the last. Both are skipped
# (exit code 77) when not root; the lab tests then skip and say why.
include_guard(GLOBAL)

add_test(NAME lab_up COMMAND ${CMAKE_CURRENT_LIST_DIR}/lab-up.sh)
add_test(NAME lab_down COMMAND ${CMAKE_CURRENT_LIST_DIR}/lab-down.sh)
set_tests_properties(lab_up PROPERTIES FIXTURES_SETUP halvix_lab SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS lab)
set_tests_properties(lab_down PROPERTIES FIXTURES_CLEANUP halvix_lab SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS lab)

# A Qt Test run inside the lab's client namespace. The lab tests share one
# lab and switch its parts, so they never run side by side.
function(halvix_add_lab_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} halvix_support Qt6::Test)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # The folder of this file, whichever test folder included it first.
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/lab-exec.sh $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_LOGGING_RULES=qt.multimedia*=false"
    TIMEOUT 300
    FIXTURES_REQUIRED halvix_lab
    RESOURCE_LOCK halvix_lab
    LABELS "lab;${T_LABELS}")
endfunction()
