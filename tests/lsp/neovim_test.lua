-- SPDX-License-Identifier: GPL-3.0-or-later
-- neovim_test.lua: Neovim (0.7, headless) as a quest author's editor with tarnwick-lsp. The
-- misspelt label's diagnostic arrives on its line, go to definition lands on the label line,
-- rename changes every use, and completion after "goto " offers the labels.
-- Environment: TARNWICK_LSP (the server), QUEST (a copy of misspelt_label.qst to edit).
local timeout = 10000

local function check(holds, what)
  if not holds then
    error(what, 2)
  end
end

local function lines()
  return vim.api.nvim_buf_get_lines(0, 0, -1, false)
end

local function test()
  vim.cmd('edit ' .. vim.fn.fnameescape(os.getenv('QUEST')))
  local buffer = vim.api.nvim_get_current_buf()
  -- 0.7 has no vim.lsp.start: a client started, then attached to the buffer.
  local client = vim.lsp.start_client({
    name = 'tarnwick-lsp',
    cmd = { os.getenv('TARNWICK_LSP') },
    root_dir = vim.fn.fnamemodify(os.getenv('QUEST'), ':h'),
  })
  check(client, 'the client did not start')
  check(vim.lsp.buf_attach_client(buffer, client), 'the client did not attach')

  -- The misspelt label of line 3 ("btn Rihgt,...") is an error on that line, on its word.
  check(vim.wait(timeout, function() return #vim.diagnostic.get(buffer) > 0 end),
    'no diagnostics arrived')
  local diagnostics = vim.diagnostic.get(buffer)
  check(#diagnostics == 1, 'diagnostics: ' .. vim.inspect(diagnostics))
  local d = diagnostics[1]
  check(d.lnum == 2 and d.col == 4 and d.end_col == 9, 'the diagnostic stands at ' .. vim.inspect(d))
  check(d.severity == vim.diagnostic.severity.ERROR, 'not an error: ' .. vim.inspect(d))
  check(d.message:find('"Rihgt"', 1, true), 'message: ' .. d.message)

  -- Go to definition from "goto Right" (line 7) lands on the label line ":Right" (line 8).
  vim.api.nvim_win_set_cursor(0, { 7, 6 })
  vim.lsp.buf.definition()
  check(vim.wait(timeout, function() return vim.api.nvim_win_get_cursor(0)[1] == 8 end),
    'definition left the cursor at ' .. vim.inspect(vim.api.nvim_win_get_cursor(0)))

  -- Rename "Left" on its label line: the btn naming it changes too, in any letter case.
  vim.api.nvim_win_set_cursor(0, { 5, 2 })
  vim.lsp.buf.rename('Налево')
  check(vim.wait(timeout, function() return lines()[5] == ':Налево' end),
    'rename left ' .. vim.inspect(lines()))
  check(lines()[2] == 'btn Налево,Пойти налево', 'the btn was not renamed: ' .. lines()[2])

  -- Completion after "goto " on a new line offers the labels.
  vim.api.nvim_buf_set_lines(buffer, 3, 3, false, { 'goto ' })
  local params = {
    textDocument = vim.lsp.util.make_text_document_params(),
    position = { line = 3, character = 5 },
  }
  local responses = vim.lsp.buf_request_sync(buffer, 'textDocument/completion', params, timeout)
  check(responses and responses[client] and responses[client].result, 'no completion')
  local labels = {}
  for _, item in ipairs(responses[client].result.items) do
    table.insert(labels, item.label)
  end
  table.sort(labels)
  check(vim.deep_equal(labels, { 'Right', 'Налево' }), 'completion offered ' .. vim.inspect(labels))
end

local ok, failure = pcall(test)
if ok then
  io.stdout:write('neovim: diagnostics, definition, rename and completion as expected\n')
  vim.cmd('qall!')
else
  io.stderr:write('FAIL: ' .. tostring(failure) .. '\n')
  vim.cmd('cquit 1')
end
