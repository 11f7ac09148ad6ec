# cmake -DDATA=<data folder> -DWORK=<scratch folder> -P copy_presets_test.cmake
# The starter presets reach a family only when it has none: a fresh folder, or an empty list
# with no preview, gets the list and its previews; a folder with the user's own presets keeps
# them, and no starter preview is put beside them.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")

# expect(MESSAGE CONDITION...): stops with MESSAGE unless the condition holds.
macro(expect message)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${message}")
  endif()
endmacro()

function(copy dest)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${DATA} -DDEST=${dest}
                          -P ${CMAKE_CURRENT_LIST_DIR}/../../cmake/CopyData.cmake
                  RESULT_VARIABLE status)
  expect("CopyData.cmake failed" status EQUAL 0)
endfunction()

# A fresh application folder.
copy("${WORK}/fresh")
file(SIZE "${DATA}/Presets.lst" starter_size)
file(SIZE "${WORK}/fresh/Presets.lst" size)
expect("a fresh folder lacks the starter presets" size EQUAL starter_size)
expect("a fresh folder lacks the starter previews" EXISTS ${WORK}/fresh/Pre_data/Frames/00.bmp)

# An older install: empty lists and placeholder files, no previews.
file(WRITE "${WORK}/old/Presets.lst" "")
file(WRITE "${WORK}/old/Pre_data/Frames/.gitkeep" "")
copy("${WORK}/old")
file(SIZE "${WORK}/old/Presets.lst" size)
expect("an empty family did not get the starter presets" size EQUAL starter_size)
expect("an empty family did not get the previews" EXISTS ${WORK}/old/Pre_data/Frames/00.bmp)

# The user's own preset: one record with its preview.
string(REPEAT "u" 808 record)
file(WRITE "${WORK}/user/Presets.lst" "${record}")
file(WRITE "${WORK}/user/Pre_data/Frames/00.bmp" "mine")
copy("${WORK}/user")
file(READ "${WORK}/user/Presets.lst" list)
expect("the user's list was replaced" list STREQUAL record)
file(READ "${WORK}/user/Pre_data/Frames/00.bmp" preview)
expect("the user's preview was replaced" preview STREQUAL "mine")
expect("a starter preview joined the user's" NOT EXISTS ${WORK}/user/Pre_data/Frames/01.bmp)
# A family the user never used still gets its starters.
expect("an unused family lacks its starters" EXISTS ${WORK}/user/Pre_data/Ovals/00.bmp)

# An empty list whose preview folder holds a preview is left alone too.
file(WRITE "${WORK}/stray/P_Oval.lst" "")
file(WRITE "${WORK}/stray/Pre_data/Ovals/05.bmp" "x")
copy("${WORK}/stray")
file(SIZE "${WORK}/stray/P_Oval.lst" size)
expect("a list beside previews was replaced" size EQUAL 0)
expect("a starter preview joined others" NOT EXISTS ${WORK}/stray/Pre_data/Ovals/00.bmp)
file(REMOVE_RECURSE "${WORK}")
