# The interface text: assets/texts/<language>.txt, checked and turned into the text table at
# build time. A broken file stops the build with file:line messages; a key a language has not
# written yet does not (the game shows English), but the content check fails on it.
file(GLOB DUSK_TEXT_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/texts/*.txt)
set(DUSK_TEXTS_TABLE ${DUSK_GEN_DIR}/TextsTable.cpp)

add_custom_command(
  OUTPUT ${DUSK_TEXTS_TABLE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_texts.py
          --texts-dir ${CMAKE_SOURCE_DIR}/assets/texts --out ${DUSK_TEXTS_TABLE}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_texts.py ${CMAKE_SOURCE_DIR}/tools/gen_lines.py
          ${DUSK_TEXT_FILES}
  COMMENT "Checking the interface text and generating the text table"
  VERBATIM)

add_library(dusk_generated_texts STATIC ${DUSK_TEXTS_TABLE})
target_include_directories(dusk_generated_texts PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(dusk_generated_texts PRIVATE ${DUSK_WARNINGS})

if(DUSK_TESTS)
  add_test(NAME gen_texts_checks
           COMMAND ${Python3_EXECUTABLE} -m unittest discover
                   -s ${CMAKE_SOURCE_DIR}/tests/tools -p test_gen_texts.py -v)
  set_tests_properties(gen_texts_checks PROPERTIES ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
endif()
