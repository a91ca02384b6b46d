# The story text: assets/lines/<language>.txt, checked and turned into the line table at
# build time. A broken or missing language file stops the build with file:line messages.
file(GLOB DUSK_LINE_FILES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/lines/*.txt)
set(DUSK_LINES_TABLE ${DUSK_GEN_DIR}/LinesTable.cpp)
# Only for a translator's or developer's local build while languages are still being
# written: a comma-separated list of codes to build. Left empty (always, in CI), every
# language must be present.
set(DUSK_LINES_LANGUAGES "" CACHE STRING "Local builds only: build just these story languages")
set(DUSK_LINES_SUBSET)
if(DUSK_LINES_LANGUAGES)
  set(DUSK_LINES_SUBSET --languages ${DUSK_LINES_LANGUAGES})
endif()

add_custom_command(
  OUTPUT ${DUSK_LINES_TABLE}
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/gen_lines.py
          --lines-dir ${CMAKE_SOURCE_DIR}/assets/lines
          --out ${DUSK_LINES_TABLE} ${DUSK_LINES_SUBSET}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/gen_lines.py ${DUSK_LINE_FILES}
  COMMENT "Checking the story text and generating the line table"
  VERBATIM)

add_library(dusk_generated_lines STATIC ${DUSK_LINES_TABLE})
target_include_directories(dusk_generated_lines PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(dusk_generated_lines PRIVATE ${DUSK_WARNINGS})

if(DUSK_TESTS)
  add_test(NAME gen_lines_checks
           COMMAND ${Python3_EXECUTABLE} -m unittest discover
                   -s ${CMAKE_SOURCE_DIR}/tests/tools -p test_gen_lines.py -v)
  set_tests_properties(gen_lines_checks PROPERTIES
    ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1;CXX=${CMAKE_CXX_COMPILER}")
endif()
