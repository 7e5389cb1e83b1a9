# The shells' completions for spheregen, made from the one table of its
# options (mesh/optiontable.h), which the program reads and its help lists:
#   cmake -DTABLE=mesh/optiontable.h -DOUT=<folder> -P cmake/completions.cmake
# writes <folder>/spheregen.bash (bash-completion's), _spheregen (zsh's) and
# spheregen.fish (fish's). Each offers the options, short and long, takes a
# long option shortened as the program does (--out=, --he is ambiguous),
# completes file names after the options whose value is a FILE (-o, -H),
# nothing after the others' and nothing after "--". A table this script
# cannot read stops the build.

cmake_minimum_required(VERSION 3.25)

file(STRINGS "${TABLE}" Lines REGEX "^ *[{] *\"")
set(Entry "^ *[{]\"([a-z][a-z-]*)\", (0|'([A-Za-z])'), (true|false), (nullptr|\"([A-Z]+)\"), \"([^\"\\\\;]*)\",")
set(Longs "")
foreach(Line IN LISTS Lines)
  if(NOT Line MATCHES "${Entry}")
    message(FATAL_ERROR "${TABLE}: an option's first line is not as completions.cmake reads it:\n${Line}")
  endif()
  set(Long ${CMAKE_MATCH_1})
  list(APPEND Longs ${Long})
  set(Letter_${Long} "${CMAKE_MATCH_3}")
  set(Value_${Long} "${CMAKE_MATCH_6}")
  set(Brief_${Long} "${CMAKE_MATCH_7}")
endforeach()
list(LENGTH Longs Count)
if(Count LESS 2 OR NOT "help" IN_LIST Longs)
  message(FATAL_ERROR "${TABLE}: no table of options found (${Count} entries)")
endif()

# bash's and zsh's share the functions that read the words before (Words
# below), then complete over their own shells' helpers; fish's are rules of
# its own, with functions for the shortened long options.
set(BashWords "")
set(BashCases "")
set(ZshValued "")
set(ZshOthers "")
set(Fish "")
set(FishCases "")
foreach(Long IN LISTS Longs)
  set(Letter "${Letter_${Long}}")
  set(Value "${Value_${Long}}")
  # Quoted as each shell reads a text between single quotes.
  string(REPLACE "'" "'\\''" Brief "${Brief_${Long}}")
  string(REPLACE "'" "\\'" FishBrief "${Brief_${Long}}")
  if(NOT Value STREQUAL "")
    string(APPEND BashWords " --${Long}=")
    string(APPEND ZshValued "\n    '--${Long}=:${Brief}'")
    set(Names "${Long}")
    if(NOT Letter STREQUAL "")
      string(APPEND Names "|${Letter}")
    endif()
    string(APPEND BashCases "\n  ${Names}) echo ${Value} ;;")
    string(REPLACE "|" " " Names "${Names}")
    string(APPEND FishCases "\n        case ${Names}\n            echo ${Value}")
  else()
    string(APPEND BashWords " --${Long}")
    string(APPEND ZshOthers "\n    '--${Long}:${Brief}'")
  endif()
  # A short option's value is the next word, or joined: a space follows it.
  if(NOT Letter STREQUAL "")
    string(APPEND BashWords " -${Letter}")
    string(APPEND ZshOthers "\n    '-${Letter}:${Brief}'")
  endif()

  set(Line "complete -c spheregen")
  if(NOT Letter STREQUAL "")
    string(APPEND Line " -s ${Letter}")
  endif()
  string(APPEND Line " -l ${Long}")
  if(Value STREQUAL "FILE")
    string(APPEND Line " -r -F")
  elseif(NOT Value STREQUAL "")
    string(APPEND Line " -x")
  endif()
  string(APPEND Fish "${Line} -d '${FishBrief}'\n")
endforeach()
string(STRIP "${BashWords}" BashWords)
string(REPLACE ";" " " LongList "${Longs}")

set(Head "spheregen's options, made by its build from the table the program
# reads them by (mesh/optiontable.h): edit that, not this.")

set(Words [=[
# The long option that NAME names, printed: its whole name, or a start that
# names one option alone, as the program takes it; nothing for none or more.
_spheregen_long() {
  local option found=
  for option in @LongList@; do
    [[ $option == "$1" ]] && { echo "$option"; return; }
    if [[ $option == "$1"* ]]; then
      [[ -n $found ]] && return
      found=$option
    fi
  done
  [[ -n $found ]] && echo "$found"
}

# What the value of OPTION (-x, --long or a start of one) is, printed: N,
# FILE, TEXT, ...; nothing for an option that takes none.
_spheregen_value() {
  local option=${1#-}
  [[ $option == -* ]] && option=$(_spheregen_long "${option#-}")
  case $option in@BashCases@
  esac
}

# What the word after WORDS is, printed: the value of an option (N, FILE,
# ...), as a value given as the next word is no option; "none" after "--",
# past which the program takes nothing; nothing for an option or none yet.
_spheregen_pending() {
  local value= word
  for word; do
    if [[ -n $value ]]; then
      value=
      continue
    fi
    case $word in
    --)
      echo none
      return
      ;;
    --*=*) ;;
    --?* | -?) value=$(_spheregen_value "$word") ;;
    esac
  done
  echo "$value"
}
]=])
string(CONFIGURE "${Words}" Words @ONLY)

file(WRITE "${OUT}/spheregen.bash" "# bash completion for ${Head}
${Words}
_spheregen() {
  local cur prev words cword split value
  _init_completion -s || return
  value=\$(_spheregen_pending \"\${words[@]:1:cword-1}\")
  [[ \$value == none ]] && return
  # --option=value, the value after the =.
  [[ \$split == true ]] && value=\$(_spheregen_value \"\$prev\")
  if [[ -n \$value ]]; then
    [[ \$value == FILE ]] && _filedir
    return
  fi
  [[ \$split == true || \$cur == ?* && \$cur != -* ]] && return
  COMPREPLY=(\$(compgen -W '${BashWords}' -- \"\$cur\"))
  # A long option with a value, alone, is completed up to its \"=\".
  [[ \${#COMPREPLY[@]} == 1 && \${COMPREPLY[0]} == *= ]] && compopt -o nospace
} &&
  complete -F _spheregen spheregen
")

file(WRITE "${OUT}/_spheregen" "#compdef spheregen
# zsh completion for ${Head}

${Words}
_spheregen() {
  local value word=\${words[CURRENT]}
  value=\$(_spheregen_pending \"\${(@)words[2,CURRENT-1]}\")
  [[ \$value == none ]] && return 1
  if [[ -z \$value && \$word == --*=* ]]; then
    value=\$(_spheregen_value \"\${word%%=*}\")
    [[ -n \$value ]] || return 1
    compset -P '*='
  fi
  if [[ \$value == FILE ]]; then
    _files
    return
  elif [[ -n \$value ]]; then
    _message -e values \$value
    return 1
  fi
  [[ \$word == ?* && \$word != -* ]] && return 1
  local -a valued others
  valued=(${ZshValued}
  )
  others=(${ZshOthers}
  )
  local ret=1
  _describe -t options option valued -S '' && ret=0
  _describe -t options option others && ret=0
  return ret
}

_spheregen \"\$@\"
")

file(WRITE "${OUT}/spheregen.fish" "# fish completion for ${Head}
# No file names but an option's.
complete -c spheregen -f
${Fish}
# fish knows the options by their whole names; the program takes a start
# of one too (--out=FILE, --outp FILE), and its value is completed the same.

# The long option that NAME names, printed: its whole name, or a start that
# names one option alone; nothing for none or more.
function __spheregen_long --argument-names name
    set -l found
    for option in ${LongList}
        test \"$option\" = \"$name\"; and echo $option; and return
        if string match -q -- \"$name*\" $option
            set -q found[1]; and return
            set found $option
        end
    end
    set -q found[1]; and echo $found
end

# What the value of OPTION (-x, --long or a start of one, =... after it or
# not) is, printed: N, FILE, TEXT, ...; nothing for an option that takes none.
function __spheregen_value --argument-names option
    set option (string replace -r '=.*' '' -- $option)
    if string match -q -- '--*' $option
        set option (__spheregen_long (string sub -s 3 -- $option))
    else
        set option (string sub -s 2 -- $option)
    end
    switch \"$option\"${FishCases}
    end
end

# What the value of the word being completed is, after the words before it
# (an option's value as the next word is no option; after \"--\" nothing
# is taken, \"none\"); nothing when it is no value.
function __spheregen_pending
    set -l value
    for word in (commandline -opc)[2..-1]
        if set -q value[1]
            set value
            continue
        end
        switch $word
            case --
                echo none
                return
            case '--*=*'
            case '--?*' '-?'
                set value (__spheregen_value $word)
        end
    end
    echo $value
end

# The file names after --START=, where START names an option whose value is
# a FILE, each after it.
function __spheregen_joined_files
    set -l word (commandline -ct)
    string match -q -- '--?*=*' $word; or return
    set -l value (__spheregen_value $word)
    test \"$value\" = FILE; or return
    set -l option (string replace -r '=.*' '=' -- $word)
    for path in (__fish_complete_path (string replace -r '^[^=]*=' '' -- $word))
        echo $option$path
    end
end
complete -c spheregen -n 'test (__spheregen_pending) = FILE' -F
complete -c spheregen -a '(__spheregen_joined_files)'
")
