# Plays the phone host's part through the real desktop program, headless: a rewarded video pays out about
# 2 s after it is asked for, --video-fail makes it fail instead, and the back key on the main screen asks
# whether to quit. -DPROGRAM=... -DWORK=<scratch dir> -DASSETS=<asset dir>
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Launch, play button, middle season, coin shop on the level screen, the free-coin card.
set(to_video "wait 2.5\ntap 160 412.8\nwait 4.5\ntap 384 512\nwait 4.0\ntap 725 917.6\nwait 2.0\ntap 254 566.4\n")

function(play name script)
  file(WRITE "${WORK}/${name}.txt" "${script}")
  set(args --headless --draw-shots-only --trace --now "2026-03-10 12:00:00" --data-dir "${WORK}/${name}"
           --script "${WORK}/${name}.txt" ${ARGN})
  if(EXISTS "${ASSETS}")
    list(APPEND args --assets "${ASSETS}")
  endif()
  execute_process(COMMAND "${PROGRAM}" ${args} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}: ink-parlour exited with ${rc}\n${err}")
  endif()
  set(trace "${out}" PARENT_SCOPE)
endfunction()

function(expect name trace text count)
  string(REGEX MATCHALL "(^|\n)${text}" found "${trace}")
  list(LENGTH found n)
  if(NOT n EQUAL count)
    message(FATAL_ERROR "${name}: '${text}' seen ${n} times, not ${count}\n--- trace ---\n${trace}")
  endif()
endfunction()

# Quits 1.9 s and 2.1 s after the video was asked for: paid in the second run only.
play(before "${to_video}wait 1.9\nquit\n")
expect(before "${trace}" "host showVideoAd" 1)
expect(before "${trace}" "store Item2=true" 0)
play(after "${to_video}wait 2.1\nquit\n")
expect(after "${trace}" "store TempItem=Item2" 1)
expect(after "${trace}" "store Item2=true" 1)
expect(after "${trace}" "log bridge Reward getReward" 1)

play(failing "${to_video}wait 4.0\nquit\n" --video-fail)
expect(failing "${trace}" "host showVideoAd" 1)
expect(failing "${trace}" "log bridge Reward Video Fail Callback" 1)
expect(failing "${trace}" "store Item2=true" 0)
expect(failing "${trace}" "store GameCoin=" 1)  # the first-install 100 only

# The back key asks "Quit Ink Parlour?": the back key again is no, yes ends the program. Had yes not ended
# it, the last back key would reach the host a third time.
play(back "wait 3.0\nkey back\nwait 0.5\nkey back\nwait 0.5\nkey back\nwait 0.5\ntap 264 452\nwait 1.0\nkey back\nwait 1.0\n")
expect(back "${trace}" "host getInstance" 2)
expect(back "${trace}" "layer QuitPrompt" 2)
expect(back "${trace}" "log desktop quit prompt: no" 1)
expect(back "${trace}" "log desktop quit prompt: yes" 1)
file(REMOVE_RECURSE "${WORK}")
