#!/usr/bin/env bash
# The shells' completions of an installed spheregen, as a shell user meets
# them:
#   completion_test.sh PREFIX
# Each shell finds its file where it looks under PREFIX (bash-completion's
# loader and fish through XDG_DATA_DIRS, zsh's compinit through fpath) and
# offers exactly the options that the program's --help lists; then a table
# of command lines is completed, by bash through its completion function,
# by fish through complete -C, and by zsh typed at a real zsh in tmux.
# Exit 77 (skipped) without bash-completion, zsh, fish or tmux.
set -euo pipefail
prefix=$(cd "$1" && pwd)
bash_completion=/usr/share/bash-completion/bash_completion
for tool in zsh fish tmux; do
  command -v $tool >/dev/null || { echo "no $tool: the completions are not tried"; exit 77; }
done
[ -f $bash_completion ] || { echo "no bash-completion: the completions are not tried"; exit 77; }
tmp=$(mktemp -d "${TMPDIR:-/tmp}/spheregen-completion-XXXXXX")
socket=spheregen-completion-$$
trap 'tmux -L "$socket" kill-server 2>/dev/null || true; rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The shells' own settings are none of a user's here.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
export XDG_DATA_DIRS=$prefix/share:/usr/share PATH=$prefix/bin:$PATH
mkdir -p "$HOME" "$tmp/cwd/sub"
touch "$tmp/cwd/ball.c" "$tmp/cwd/bead.h"
cd "$tmp/cwd"

# The options of the help: "-r --radius=N" for "  -r, --radius=N  ...".
help=$(spheregen --help | sed -n -E 's/^  (-(.), |    )(--[a-z]+(=[A-Z]+)?)  .*/\2 \3/p')
[ "$(echo "$help" | wc -l)" -ge 10 ] || fail "the help lists no options: $help"
# As bash offers them (a long one with a value ends in "="), and as fish.
bash_help=$(echo "$help" | sed -E 's/([^ ]) /-\1 /; s/=[A-Z]+$/=/' | tr ' ' '\n' | sed '/^$/d' | sort | tr '\n' ' ')
fish_help=$(echo "$bash_help" | tr ' ' '\n' | sed 's/=$//; /^$/d' | sort | tr '\n' ' ')

# bash: what _spheregen offers at the end of the line (sorted, and
# "nospace" when it asks for no space after), the line split into words as
# bash splits it ("=" a word of its own).
bash_complete() {
  bash --norc --noprofile -c '
    . "$1"
    __load_completion spheregen || { echo "bash-completion did not load spheregen'\''s completion"; exit 1; }
    Asked=
    compopt() { Asked+=" $*"; }
    line=$2
    read -ra COMP_WORDS <<<"${line//=/ = }"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line COMP_POINT=${#line}
    COMPREPLY=()
    _spheregen spheregen "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}" | sed "/^\$/d" | sort | tr "\n" " "
    [[ $Asked == *"-o nospace"* ]] && printf nospace
    echo' - "$bash_completion" "spheregen $1" </dev/null
}
# fish: the candidates of complete -C, descriptions left out.
fish_complete() {
  fish -c 'complete -C $argv[1] | string replace -r "\t.*" "" | sort | string join " "; true' "spheregen $1" </dev/null | sed 's/$/ /'
}

got=$(bash_complete "-")
[ "$got" = "$bash_help" ] || fail "bash offers '$got' for -, where the help lists '$bash_help'"
got=$(fish_complete "-")
[ "$got" = "$fish_help" ] || fail "fish offers '$got' for -, where the help lists '$fish_help'"
# zsh's, in its file: the options it lists, each "name:description".
zsh -n "$prefix/share/zsh/site-functions/_spheregen" || fail "zsh cannot read _spheregen"
zsh_help=$(sed -n -E "s/^    '(-[^:]*):.*'$/\1/p" "$prefix/share/zsh/site-functions/_spheregen" | sort | tr '\n' ' ')
[ "$zsh_help" = "$bash_help" ] || fail "zsh lists '$zsh_help', where the help lists '$bash_help'"

# A case: the words after spheregen, then what bash offers, then what fish
# does. In the folder: ball.c, bead.h, sub/.
failed=0
while IFS='|' read -r line bash fish; do
  [ -n "$line" ] || continue
  got=$(bash_complete "$line")
  [ "$got" = "$bash" ] || { echo "FAIL: bash, 'spheregen $line': '$got', not '$bash'" >&2; failed=1; }
  got=$(fish_complete "$line")
  [ "$got" = "$fish" ] || { echo "FAIL: fish, 'spheregen $line': '$got', not '$fish'" >&2; failed=1; }
done <<'EOF'
--rad|--radius= nospace|--radius |
--h|--header= --help |--header --help |
--output=b|ball.c bead.h |--output=ball.c --output=bead.h |
--out=ba|ball.c |--out=ball.c |
--outp b|ball.c bead.h |ball.c bead.h |
-o ba|ball.c |ball.c |
-H s|sub |sub/ |
--he=ba|||
-r |||
--bands |||
-d -o --l|--lf |--lf |
-d --outp b|||
-- -|||
-- --outp b|||
ba|||
EOF
[ $failed = 0 ] || exit 1

# zsh: compinit finds the function for spheregen where it looks, and a line
# typed at zsh in tmux, then Tab, becomes the line after the |.
cat >"$tmp/zshrc" <<EOF
fpath=("$prefix/share/zsh/site-functions" \$fpath)
autoload -Uz compinit && compinit -u -d "$tmp/zcompdump"
PS1='>'
EOF
zsh -f -c "source $tmp/zshrc; [[ \$_comps[spheregen] == _spheregen ]]" || fail "zsh's compinit did not find _spheregen"
tmux -L "$socket" new-session -d -x 120 -y 20 "ZDOTDIR=$tmp zsh -f -i -c 'source $tmp/zshrc; exec zsh -f -i'"
# The screen's first line once it is $1, or after about 10 seconds.
first_line() {
  local i line
  for ((i = 0; i < 100; i++)); do
    line=$(tmux -L "$socket" capture-pane -p | head -n 1)
    [ "$line" = "$1" ] && break
    sleep 0.1
  done
  echo "$line"
}
tmux -L "$socket" send-keys "source $tmp/zshrc" Enter
while IFS='|' read -r typed after; do
  tmux -L "$socket" send-keys C-u C-l
  [ "$(first_line '>')" = '>' ] || fail "zsh shows no prompt: $(tmux -L "$socket" capture-pane -p)"
  tmux -L "$socket" send-keys "$typed" Tab
  got=$(first_line ">$after")
  [ "$got" = ">$after" ] || { echo "FAIL: zsh, '$typed' Tab: '$got', not '>$after'" >&2; failed=1; }
done <<'EOF'
spheregen --rad|spheregen --radius=
spheregen --out=ba|spheregen --out=ball.c
spheregen --outp ba|spheregen --outp ball.c
spheregen -H s|spheregen -H sub/
spheregen -d -o --l|spheregen -d -o --lf
EOF
[ $failed = 0 ] || exit 1
echo "completions: bash, zsh and fish offer the help's options and complete them as the program reads them"
