# Copies the assets the browser build ships into DEST: no test fixtures, sprite sources, scripts or the level
# checker's record, plus the DejaVu fonts the desktop reads from the system. With AD (the playable advert)
# only the first three levels, no music, and no adverts, analytics or social SDK.
# Packs again only when a file, this script or the advert switch changed; the stamp's change relinks.
set(stamp ${DEST}.stamp)
file(GLOB_RECURSE files RELATIVE ${SOURCE} ${SOURCE}/*)
file(TIMESTAMP ${CMAKE_CURRENT_LIST_FILE} self "%s")
set(signature "AD=${AD};STORE_URL=${STORE_URL};${self}")
foreach(f ${files})
  file(TIMESTAMP ${SOURCE}/${f} t "%s")
  string(APPEND signature "${f}@${t};")
endforeach()
string(SHA256 signature "${signature}")
if(EXISTS ${stamp} AND EXISTS ${DEST})
  file(READ ${stamp} previous)
  if(previous STREQUAL signature)
    return()
  endif()
endif()

file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST}
  PATTERN fixtures EXCLUDE PATTERN src EXCLUDE PATTERN test EXCLUDE
  PATTERN scripts EXCLUDE PATTERN verdicts.json EXCLUDE)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${DEST}/ui/fonts/${font})
    file(COPY /usr/share/fonts/truetype/dejavu/${font} DESTINATION ${DEST}/ui/fonts)
  endif()
endforeach()

if(AD)
  set(settings ${DEST}/HC_Settings/GameplaySettings.json)
  file(READ ${settings} json)
  # The first three in the order authored: CMake's JSON members come sorted by name, and "Level 10" sorts
  # before "Level 2".
  string(REGEX MATCH "\"levels\"[ \t\r\n]*:[ \t\r\n]*{[^}]*}" block "${json}")
  string(REGEX MATCHALL "\"[^\"]+\"[ \t\r\n]*:[ \t\r\n]*\"[^\"]+\"" pairs "${block}")
  set(kept "{}")
  set(i 0)
  foreach(pair ${pairs})
    string(REGEX REPLACE "^\"([^\"]+)\".*$" "\\1" name "${pair}")
    string(REGEX REPLACE "^.*\"([^\"]+)\"$" "\\1" path "${pair}")
    if(i LESS 3)
      string(JSON kept SET "${kept}" "${name}" "\"${path}\"")
    else()
      file(REMOVE ${DEST}/${path})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  string(JSON json SET "${json}" levels "${kept}")
  # The advert replays its three levels rather than starting a fourth.
  string(JSON json SET "${json}" levelsRepeatableIndex 0)
  file(WRITE ${settings} "${json}")

  set(common ${DEST}/HC_Settings/CommonSettings.json)
  file(READ ${common} json)
  foreach(flag useGameAnalytics useFacebook useAds)
    string(JSON json SET "${json}" ${flag} false)
  endforeach()
  file(WRITE ${common} "${json}")

  # No music in the advert: its size limit is for the game itself.
  file(REMOVE_RECURSE ${DEST}/sounds/music)
  set(sfx ${DEST}/HC_Settings/SfxSettings.json)
  file(READ ${sfx} json)
  string(JSON json SET "${json}" music "{}")
  file(WRITE ${sfx} "${json}")

  # The end card's store page, as the build was given it (checked to be a plain http(s) address).
  set(ui ${DEST}/HC_Settings/UISettings.json)
  file(READ ${ui} json)
  string(JSON json SET "${json}" storeUrl "\"${STORE_URL}\"")
  file(WRITE ${ui} "${json}")
endif()
file(WRITE ${stamp} "${signature}")
