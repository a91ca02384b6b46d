# Every sound of the game is synthesised at build time by dusk_sound_synth; nothing binary
# is kept in the repository. The clips land in ${DUSK_GEN_DIR}/resources/Sounds, where the
# resource loader looks after assets/resources. See docs/sounds.md.

file(GLOB DUSK_SOUNDSYNTH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/sound_synth/*.cpp)
list(REMOVE_ITEM DUSK_SOUNDSYNTH_SOURCES ${CMAKE_SOURCE_DIR}/tools/sound_synth/main.cpp)

# The generator runs on every fresh build, so it is optimised even in debug builds.
# Contracting multiplies and adds into fused instructions would change the rounding, and
# with it the bytes, from one processor to another; it stays off.
set(DUSK_SOUNDSYNTH_FLAGS ${DUSK_WARNINGS} -O2 -ffp-contract=off)

add_library(dusk_soundsynth STATIC ${DUSK_SOUNDSYNTH_SOURCES})
target_include_directories(dusk_soundsynth PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_compile_options(dusk_soundsynth PRIVATE ${DUSK_SOUNDSYNTH_FLAGS})

add_executable(dusk_sound_synth ${CMAKE_SOURCE_DIR}/tools/sound_synth/main.cpp)
target_compile_options(dusk_sound_synth PRIVATE ${DUSK_SOUNDSYNTH_FLAGS})
target_link_libraries(dusk_sound_synth PRIVATE dusk_soundsynth)

set(DUSK_SOUNDS_MANIFEST ${DUSK_GEN_DIR}/resources/Sounds/manifest.txt)
add_custom_command(
  OUTPUT ${DUSK_SOUNDS_MANIFEST}
  COMMAND dusk_sound_synth ${DUSK_GEN_DIR}/resources
  DEPENDS dusk_sound_synth
  COMMENT "Synthesising the game's sounds"
  VERBATIM)
add_custom_target(dusk_generated_assets ALL DEPENDS ${DUSK_SOUNDS_MANIFEST})

# The tool tests live in a folder added after this file is read; link them once the whole
# tree is known. They check the generated files themselves, so those are made first.
function(_dusk_link_soundsynth_tests)
  if(TARGET test_tools)
    target_link_libraries(test_tools PRIVATE dusk_soundsynth)
    target_compile_definitions(test_tools PRIVATE DUSK_GENERATED_RESOURCES="${DUSK_GEN_DIR}/resources")
    add_dependencies(test_tools dusk_generated_assets)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _dusk_link_soundsynth_tests)
