# Whole-game runs of the headless autoplay, checked from its records.
set(DUSK_AUTOPLAY ${CMAKE_CURRENT_SOURCE_DIR}/e2e/autoplay-run.sh)

add_test(NAME autoplay_launch_to_chapter2
         COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> launch_to_chapter2 --until GameScene2 --seed 3)
set_tests_properties(autoplay_launch_to_chapter2 PROPERTIES TIMEOUT 600
  ENVIRONMENT "EXPECT_SCENES=Splash MainMenu ModeSelection GameScene1 GameScene2;EXPECT_LINES=0-20;EXPECT_EVENTS=GameManager1:0-9")

# The same way with the keyboard and the mouse only: keys walk, use and talk, the mouse looks
# and clicks the menus, H and V stand in for the touch buttons.
add_test(NAME autoplay_keyboard_to_chapter2
         COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> keyboard_to_chapter2 --input keyboard --until GameScene2 --seed 4)
set_tests_properties(autoplay_keyboard_to_chapter2 PROPERTIES TIMEOUT 600
  ENVIRONMENT "EXPECT_SCENES=Splash MainMenu ModeSelection GameScene1 GameScene2;EXPECT_LINES=0-20;EXPECT_EVENTS=GameManager1:0-9")

# And with a gamepad only: the d-pad moves the menus' focus, A presses, B goes back (the
# options and the pause menu on the way), the sticks walk and look, X and Y stand in for the
# touch buttons.
add_test(NAME autoplay_gamepad_to_chapter2
         COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> gamepad_to_chapter2 --input gamepad --until GameScene2 --seed 4)
set_tests_properties(autoplay_gamepad_to_chapter2 PROPERTIES TIMEOUT 600
  ENVIRONMENT "EXPECT_SCENES=Splash MainMenu ModeSelection GameScene1 GameScene2;EXPECT_LINES=0-20;EXPECT_EVENTS=GameManager1:0-9")

add_test(NAME autoplay_ending_to_menu
         COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> ending_to_menu --scene GameScene10 --until MainMenu)
set_tests_properties(autoplay_ending_to_menu PROPERTIES TIMEOUT 600
  ENVIRONMENT "PROGRESS=GameScene9;EXPECT_SCENES=GameScene10 MainMenu;EXPECT_NO_PROGRESS=1")

# The whole story, from the splash to the main menu after the ending, once in every language
# (odd rows over the shoulder), checked against the lines as written. These run without the
# ads framework, so that the story alone decides their course; the ad scenarios below play it
# with ads on.
foreach(row RANGE 0 32)
  math(EXPR third "${row} % 2")
  if(third)
    set(mode third)
  else()
    set(mode first)
  endif()
  add_test(NAME autoplay_story_row${row}
           COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> story_row${row} --lang ${row} --mode ${mode} --seed ${row} --no-ads)
  set_tests_properties(autoplay_story_row${row} PROPERTIES TIMEOUT 900 LABELS story
    ENVIRONMENT "STORY_ROW=${row};EXPECT_NO_PROGRESS=1")
endforeach()

# The whole story with ads on, in the sandbox scenarios of tests/fixtures/ads/: every run still
# plays every line once, and its ad and analytics records show what the scenario must.
set(DUSK_ADS_FIXTURES ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/ads)
# "returning" is a player's second start (the rating question comes, and is declined);
# "offline" starts without a network, which comes back after a while ("Try Again" until then).
foreach(scenario default consent-eea no-fill consent-refused offline small-device disable-version returning)
  set(args --seed 4)
  set(env "ADS_SCENARIO=${scenario};STORY_ROW=0;EXPECT_NO_PROGRESS=1")
  if(scenario STREQUAL "returning")
    list(APPEND env "RETURNING_PLAYER=1")
  elseif(scenario STREQUAL "disable-version")
    list(APPEND env "SERVE_ADS_CONFIG=${DUSK_ADS_FIXTURES}/disable-version.json")
  elseif(NOT scenario STREQUAL "default")
    list(APPEND args --services ${DUSK_ADS_FIXTURES}/${scenario}.json)
  endif()
  add_test(NAME autoplay_ads_${scenario}
           COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> ads_${scenario} ${args})
  set_tests_properties(autoplay_ads_${scenario} PROPERTIES TIMEOUT 900 LABELS story
    ENVIRONMENT "${env}")
endforeach()

# A sweep of seeds no per-language run uses, through his eyes and over the shoulder, in a
# spread of languages: each must play the whole story as written, as above. Release builds
# only: under the sanitizers one run takes minutes, and the story rows above already play
# every scene there.
if(NOT DUSK_SANITIZE)
  foreach(n RANGE 0 23)
    math(EXPR seed "1000 + ${n}")
    math(EXPR lang "(${n} * 7) % 33")
    foreach(mode first third)
      add_test(NAME autoplay_sweep_${mode}_seed${seed}
               COMMAND bash ${DUSK_AUTOPLAY} $<TARGET_FILE:dusklore> sweep_${mode}_seed${seed}
                       --lang ${lang} --mode ${mode} --seed ${seed} --no-ads)
      set_tests_properties(autoplay_sweep_${mode}_seed${seed} PROPERTIES TIMEOUT 900
        LABELS "story;sweep" ENVIRONMENT "STORY_ROW=${lang};EXPECT_NO_PROGRESS=1")
    endforeach()
  endforeach()
endif()
