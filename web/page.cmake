# Puts the page together (run as a script by web/CMakeLists.txt, with
# SOURCE, WASM, OUT and VERSION set): index.html with page.css and page.js
# inside it and the WebAssembly inside page.js, in base64, so that the one
# file opens from disk and needs nothing else. Its Content-Security-Policy
# lets it run its own script and style alone (named by their SHA-256) and
# fetch nothing at all. Written beside OUT and renamed over it.

# Hex is the text of bytes in hexadecimal, two digits a byte.
function(PAGEBASE64 Hex OutVar)
  set(Letters "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${Hex}" Len)
  math(EXPR Rest "${Len} % 6")
  math(EXPR Whole "${Len} - ${Rest}")
  string(SUBSTRING "${Hex}" 0 ${Whole} Body)
  string(SUBSTRING "${Hex}" ${Whole} -1 Tail)
  # The last one or two bytes as a group of three, the letters past them "=".
  if(Rest EQUAL 2)
    string(APPEND Body "${Tail}0000")
  elseif(Rest EQUAL 4)
    string(APPEND Body "${Tail}00")
  endif()
  string(REGEX MATCHALL "......" Groups "${Body}")
  set(Out "")
  foreach(Group IN LISTS Groups)
    math(EXPR Value "0x${Group}")
    foreach(Shift 18 12 6 0)
      math(EXPR Index "(${Value} >> ${Shift}) & 63")
      string(SUBSTRING "${Letters}" ${Index} 1 Letter)
      string(APPEND Out "${Letter}")
    endforeach()
  endforeach()
  if(Rest EQUAL 2)
    string(REGEX REPLACE "..$" "==" Out "${Out}")
  elseif(Rest EQUAL 4)
    string(REGEX REPLACE ".$" "=" Out "${Out}")
  endif()
  set(${OutVar} "${Out}" PARENT_SCOPE)
endfunction()

# The CSP source that names Text: 'sha256-<base64 of its digest>'.
function(PAGEHASH Text OutVar)
  string(SHA256 Digest "${Text}")
  PAGEBASE64("${Digest}" Digest)
  set(${OutVar} "sha256-${Digest}" PARENT_SCOPE)
endfunction()

file(READ ${SOURCE}/web/index.html Html)
file(READ ${SOURCE}/web/page.css Style)
file(READ ${SOURCE}/web/page.js Script)
file(READ ${WASM} Wasm HEX)
PAGEBASE64("${Wasm}" Wasm)
string(REPLACE "@PAGE_WASM@" "${Wasm}" Script "${Script}")
PAGEHASH("${Script}" ScriptHash)
PAGEHASH("${Style}" StyleHash)
# The script and the style last, so that no marker is looked for in them.
string(REPLACE "@PAGE_VERSION@" "${VERSION}" Html "${Html}")
string(REPLACE "@PAGE_SCRIPT_HASH@" "${ScriptHash}" Html "${Html}")
string(REPLACE "@PAGE_STYLE_HASH@" "${StyleHash}" Html "${Html}")
string(REPLACE "@PAGE_STYLE@" "${Style}" Html "${Html}")
string(REPLACE "@PAGE_SCRIPT@" "${Script}" Html "${Html}")

string(LENGTH "${Html}" Size)
if(Size GREATER 1048576)
  message(FATAL_ERROR "web: index.html is ${Size} bytes, more than the 1 MiB a page may take")
endif()
file(WRITE ${OUT}.new "${Html}")
file(RENAME ${OUT}.new ${OUT})
