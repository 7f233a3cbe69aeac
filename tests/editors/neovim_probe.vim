" SPDX-License-Identifier: GPL-3.0-or-later
" neovim_probe.vim: run in the quest's buffer; checks that it was taken for a quest in the
" encoding the player reads it in, and the syntax group at the start of each text below (its
" first match in the file). Quits with an error status naming what differs.
scriptencoding utf-8
let s:failures = []
let s:expected = {
      \ 'Storozhka.qst': {'encoding': 'cp1251', 'groups': [
      \   ['^:Start', 'tarnwickLabel'], ['^:Common', 'tarnwickLabel'],
      \   ['^cls', 'tarnwickKeyword'], ['^perkill', 'tarnwickKeyword'],
      \   ['^btn', 'tarnwickKeyword'], ['^End', 'tarnwickKeyword'],
      \   ['^; Сторожка', 'tarnwickComment'], ['Hall,\zsВойти', 'tarnwickCaption'],
      \   ['^proc \zsLamp', 'tarnwickLabelName'], ['^pln \zsНочь', 'tarnwickPrinted']]},
      \ 'highlighting.qst': {'encoding': 'utf-8', 'groups': [
      \   ['^  :Room', 'tarnwickLabel'], ['это часть метки', 'tarnwickLabel'],
      \   ['; а это', 'tarnwickComment'], ['^; Строки', 'tarnwickComment'],
      \   ['^pln', 'tarnwickKeyword'], ['Текст, с', 'tarnwickPrinted'],
      \   ['^printer', ''], ['Hall,\zsВойти', 'tarnwickCaption'], ['& \zsgoto', 'tarnwickKeyword'],
      \   ['goto \zsHall', 'tarnwickLabelName'], ['^btn \zsHall', 'tarnwickButtonLabel'],
      \   ['&', 'tarnwickSeparator'], ['\<not\>', 'tarnwickKeyword'], ['then', 'tarnwickKeyword'],
      \   ['Светло \zsand', 'tarnwickPrinted'], ['& \zsEnd', 'tarnwickKeyword'],
      \   ['inv+ \zs3', 'tarnwickNumber'], ['&\t\zsgoto', '']]}}

let s:quest = s:expected[expand('%:t')]
if &filetype !=# 'tarnwick'
  call add(s:failures, 'filetype "' . &filetype . '", not "tarnwick"')
endif
if &fileencoding !=# s:quest.encoding
  call add(s:failures, 'read as "' . &fileencoding . '", not "' . s:quest.encoding . '"')
endif
for [s:pattern, s:group] in s:quest.groups
  call cursor(1, 1)
  let [s:line, s:column] = searchpos(s:pattern, 'cW')
  let s:found = s:line == 0 ? 'no such text' : synIDattr(synID(s:line, s:column, 1), 'name')
  if s:found !=# s:group
    call add(s:failures, '/' . s:pattern . '/: "' . s:found . '", not "' . s:group . '"')
  endif
endfor

" Labels are shown apart from keywords in the default colours.
for s:group in ['tarnwickLabel', 'tarnwickLabelName', 'tarnwickButtonLabel']
  let s:shown = synIDattr(synIDtrans(hlID(s:group)), 'name')
  if s:shown ==# synIDattr(synIDtrans(hlID('tarnwickKeyword')), 'name')
    call add(s:failures, s:group . ' shown as the keywords are, "' . s:shown . '"')
  endif
endfor

if empty(s:failures)
  echo expand('%:t') . ': every syntax group as expected'
  qall!
endif
echo expand('%:t') . ': FAIL ' . join(s:failures, '; ')
cquit!
