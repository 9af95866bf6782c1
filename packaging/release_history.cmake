# SPDX-License-Identifier: MIT
# The package's changelog is the one record of releases. Its newest entry must carry the project's
# version; the AppStream releases and the manual page's date are made from it, so the three never
# disagree.

# Text as XML character data.
function(_xml_text out text)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Sets, in the caller, RELEASE_DATE (the newest entry's date, YYYY-MM-DD) and METAINFO_RELEASES
# (one AppStream <release> element for each entry, newest first).
function(read_release_history changelog project_version)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  file(READ ${changelog} text)
  # A semicolon would split CMake's list of lines: it stands aside as a control character.
  string(ASCII 1 semicolon)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")

  set(releases "")
  set(versions "")
  set(items "")
  set(item "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[a-z0-9][a-z0-9+.-]* \\(([^)]+)\\)")
      set(version ${CMAKE_MATCH_1})
      list(APPEND versions ${version})
    elseif(line MATCHES "^  \\* (.*)")
      list(APPEND items "${item}")
      set(item "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^    +(.*)")
      string(APPEND item " ${CMAKE_MATCH_1}")
    elseif(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
      list(APPEND items "${item}")
      list(FIND months ${CMAKE_MATCH_2} month)
      if(month LESS 0)
        message(FATAL_ERROR "${changelog}: no month ${CMAKE_MATCH_2} in: ${line}")
      endif()
      math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
      set(day ${CMAKE_MATCH_1})
      foreach(part month day)
        string(LENGTH ${${part}} length)
        if(length EQUAL 1)
          set(${part} 0${${part}})
        endif()
      endforeach()
      set(date ${CMAKE_MATCH_3}-${month}-${day})
      if(NOT DEFINED newest_date)
        set(newest_date ${date})
      endif()
      string(APPEND releases
        "    <release version=\"${version}\" date=\"${date}\">\n"
        "      <description>\n"
        "        <ul>\n")
      foreach(entry IN LISTS items)
        if(NOT entry STREQUAL "")
          string(REPLACE "${semicolon}" ";" entry "${entry}")
          _xml_text(entry "${entry}")
          string(APPEND releases "          <li>${entry}</li>\n")
        endif()
      endforeach()
      string(APPEND releases
        "        </ul>\n"
        "      </description>\n"
        "    </release>\n")
      set(items "")
      set(item "")
    endif()
  endforeach()

  list(LENGTH versions entries)
  if(entries EQUAL 0 OR NOT DEFINED newest_date)
    message(FATAL_ERROR "${changelog} holds no complete entry")
  endif()
  list(GET versions 0 newest)
  if(NOT newest STREQUAL project_version)
    message(FATAL_ERROR "${changelog}: the newest entry is for ${newest}, the project is "
      "${project_version}: add an entry for ${project_version}")
  endif()
  string(REGEX REPLACE "\n$" "" releases "${releases}")
  set(RELEASE_DATE ${newest_date} PARENT_SCOPE)
  set(METAINFO_RELEASES "${releases}" PARENT_SCOPE)
endfunction()
