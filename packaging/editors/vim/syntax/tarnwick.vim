" SPDX-License-Identifier: GPL-3.0-or-later
" syntax/tarnwick.vim: highlighting of Tarnwick quests (*.qst) for Vim and Neovim. It follows
" the player's reading of a line: a label line is a colon after blanks alone and holds no
" comment; elsewhere ";" starts a comment even in printed text; "&" starts a new statement; a
" keyword counts only at the start of a statement and before a blank or the statement's end.
if exists('b:current_syntax')
  finish
endif
let s:cpo_save = &cpo
set cpo&vim

syntax case ignore

" Where a statement starts: the line's start, "&" or an if's "then", and blanks after them
" (not tabs: a statement led by a tab is none to the player).
let s:start = '\%(\%(^\|&\|\<then \) *\)\@<='
let s:ends = '\ze\%([ &;]\|$\)'

syntax match tarnwickComment /;.*$/
syntax match tarnwickSeparator /&/
syntax match tarnwickNumber /\%(\k\|\.\)\@<!\%(\d\+\.\=\d*\|\.\d\+\)\%(e[+-]\=\d\+\)\=\%(\k\|\.\)\@!/
syntax match tarnwickOperator /[=<>+*,-]/
syntax keyword tarnwickKeyword and or not then rnd

execute 'syntax match tarnwickKeyword /' . s:start
      \ . '\%(inv+\|inv-\|invkill\|perkill\|cls\|end\|if\)' . s:ends . '/'
execute 'syntax match tarnwickKeyword /' . s:start . '\%(println\|print\|pln\|p\)' . s:ends
      \ . '/ nextgroup=tarnwickPrinted'
execute 'syntax match tarnwickKeyword /' . s:start . '\%(goto\|proc\|save\)' . s:ends
      \ . '/ nextgroup=tarnwickLabelName'
execute 'syntax match tarnwickKeyword /' . s:start . 'btn' . s:ends
      \ . '/ nextgroup=tarnwickButtonLabel'

" The text a statement prints, and the label it names, run to "&" or the comment.
syntax match tarnwickPrinted /[^&;]*/ contained
syntax match tarnwickLabelName /[^&;]*/ contained
" btn Label,Caption: the label up to the first comma, then the caption.
syntax match tarnwickButtonLabel /[^,&;]*/ contained nextgroup=tarnwickCaptionComma
syntax match tarnwickCaptionComma /,/ contained nextgroup=tarnwickCaption
syntax match tarnwickCaption /[^&;]*/ contained

" Last, so that it wins over everything else at the start of the line.
syntax match tarnwickLabel /^ *:.*$/

" Labels as functions: a section runs as a procedure does, and default colour schemes show
" Label in Statement's colour, the keywords'.
highlight default link tarnwickLabel Function
highlight default link tarnwickLabelName Function
highlight default link tarnwickButtonLabel Function
highlight default link tarnwickKeyword Statement
highlight default link tarnwickComment Comment
highlight default link tarnwickSeparator Delimiter
highlight default link tarnwickOperator Operator
highlight default link tarnwickCaptionComma Delimiter
highlight default link tarnwickNumber Number
highlight default link tarnwickPrinted String
highlight default link tarnwickCaption String

let b:current_syntax = 'tarnwick'
let &cpo = s:cpo_save
unlet s:cpo_save
