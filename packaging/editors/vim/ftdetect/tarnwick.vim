" SPDX-License-Identifier: GPL-3.0-or-later
" ftdetect/tarnwick.vim: *.qst files are Tarnwick quests. A quest is UTF-8 (with or without
" the byte-order mark) or Windows-1251, as the player reads it, so those are the encodings
" tried for it; the reader's own list comes back once the file is read.
autocmd BufRead,BufNewFile *.qst setfiletype tarnwick
autocmd BufReadPre *.qst let g:tarnwick_encodings = &fileencodings
      \ | set fileencodings=ucs-bom,utf-8,cp1251
autocmd BufReadPost *.qst let &fileencodings = g:tarnwick_encodings
      \ | unlet g:tarnwick_encodings
