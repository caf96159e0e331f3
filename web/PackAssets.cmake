# Copies the assets the browser build ships into DEST: no test fixtures, sprite sources or scripts, plus the
# DejaVu fonts the desktop reads from the system. With AD (the playable advert) only the first three levels,
# and no adverts, analytics or social SDK.
file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST}
  PATTERN fixtures EXCLUDE PATTERN solutions EXCLUDE PATTERN src EXCLUDE PATTERN test EXCLUDE
  PATTERN scripts EXCLUDE)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  if(NOT EXISTS ${DEST}/ui/fonts/${font})
    file(COPY /usr/share/fonts/truetype/dejavu/${font} DESTINATION ${DEST}/ui/fonts)
  endif()
endforeach()

if(AD)
  set(settings ${DEST}/HC_Settings/GameplaySettings.json)
  file(READ ${settings} json)
  string(JSON count LENGTH "${json}" levels)
  math(EXPR last "${count} - 1")
  set(kept "{}")
  foreach(i RANGE 0 ${last})
    string(JSON name MEMBER "${json}" levels ${i})
    string(JSON path GET "${json}" levels "${name}")
    if(i LESS 3)
      string(JSON kept SET "${kept}" "${name}" "\"${path}\"")
    else()
      file(REMOVE ${DEST}/${path})
    endif()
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
endif()
file(WRITE ${DEST}/stamp "")
