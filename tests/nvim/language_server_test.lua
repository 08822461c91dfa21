-- Headless Neovim with editors/nvim on its runtimepath opens a broken document of the shared
-- table, waits for the language server's diagnostics and checks each error's line, column,
-- message and code, and that each hint is shown too, as information at its opening marker; then
-- it applies the action that fixes every error, appends two headings and checks the document
-- symbols, and opens an empty buffer, which gets information, not an error. Exits non-zero on any mismatch. Run by CTest, which passes the
-- paths in the environment.
local case_name = 'three errors on three lines'

local failures = {}
local function check(condition, what)
  if not condition then
    table.insert(failures, what)
  end
end

local function read_file(path)
  local file = assert(io.open(path, 'rb'))
  local content = file:read('*a')
  file:close()
  return content
end

-- The byte column (from 0) of a byte offset: its distance from the last line break before it.
local function byte_column(source, offset)
  local line_start = 0
  for i = 1, offset do
    local c = source:sub(i, i)
    if c == '\n' or c == '\r' then
      line_start = i
    end
  end
  return offset - line_start
end

local function run()
  local server = assert(os.getenv('ZORVI_LANGUAGE_SERVER'), 'ZORVI_LANGUAGE_SERVER is not set')
  local runtime = assert(os.getenv('ZORVI_NVIM_RUNTIME'), 'ZORVI_NVIM_RUNTIME is not set')
  local cases = assert(os.getenv('ZORVI_BROKEN_DOCUMENTS'), 'ZORVI_BROKEN_DOCUMENTS is not set')

  local case
  for _, entry in ipairs(vim.json.decode(read_file(cases)).cases) do
    if entry.name == case_name then
      case = entry
    end
  end
  assert(case, 'no case "' .. case_name .. '" in ' .. cases)
  assert(#case.diagnostics >= 2, 'the case should have several errors')

  vim.opt.runtimepath:prepend(runtime)
  require('zorvi').setup({ cmd = { server }, flags = { debounce_text_changes = 0 } })

  local path = vim.fn.tempname() .. '.zv'
  local file = assert(io.open(path, 'wb'))
  file:write(case.source)
  file:close()
  vim.cmd('edit ' .. vim.fn.fnameescape(path))
  local bufnr = vim.api.nvim_get_current_buf()
  check(vim.bo[bufnr].filetype == 'zorvi', 'filetype is "' .. vim.bo[bufnr].filetype .. '"')

  local errors = { severity = vim.diagnostic.severity.ERROR }
  local arrived = vim.wait(10000, function()
    return #vim.diagnostic.get(bufnr, errors) >= #case.diagnostics
  end, 20)
  check(arrived, 'diagnostics did not arrive in time')

  local got = vim.diagnostic.get(bufnr, errors)
  table.sort(got, function(a, b)
    return a.lnum < b.lnum or (a.lnum == b.lnum and a.col < b.col)
  end)
  check(#got == #case.diagnostics,
    string.format('%d diagnostics, expected %d', #got, #case.diagnostics))
  for index, expected in ipairs(case.diagnostics) do
    local actual = got[index] or {}
    local where = string.format('diagnostic %d', index)
    check(actual.lnum == expected.line - 1,
      string.format('%s: line %s, expected %d', where, tostring(actual.lnum), expected.line - 1))
    local column = byte_column(case.source, expected.offset)
    check(actual.col == column,
      string.format('%s: column %s, expected %d', where, tostring(actual.col), column))
    check(actual.message == expected.message,
      string.format('%s: message %q, expected %q', where, tostring(actual.message), expected.message))
    check(actual.source == 'zorvi', where .. ': source ' .. tostring(actual.source))
    local code = expected.code or 'syntax-error'
    check(actual.code == code, where .. ': code ' .. tostring(actual.code) .. ', expected ' .. code)
  end

  -- Each hint is a diagnostic of its own, at the opening marker, pointing back to its error.
  local hints = vim.diagnostic.get(bufnr, { severity = vim.diagnostic.severity.INFO })
  local hinted = 0
  for index, expected in ipairs(case.diagnostics) do
    if expected.hint then
      hinted = hinted + 1
      local at = expected.opening or expected
      local found
      for _, hint in ipairs(hints) do
        if hint.message == expected.hint then
          found = hint
        end
      end
      local where = string.format('hint of diagnostic %d', index)
      check(found ~= nil, where .. ' not shown: ' .. expected.hint)
      found = found or {}
      check(found.lnum == at.line - 1 and found.col == byte_column(case.source, at.offset),
        string.format('%s at %s:%s', where, tostring(found.lnum), tostring(found.col)))
      local related = vim.tbl_get(found, 'user_data', 'lsp', 'relatedInformation', 1) or {}
      check(related.message == expected.message, where .. ' does not point back to its error')
      check(vim.tbl_get(related, 'location', 'range', 'start', 'line') == expected.line - 1,
        where .. ': the error it points to is on the wrong line')
    end
  end
  check(hinted > 0, 'the case should have hints')
  check(#hints == hinted, string.format('%d hints, expected %d', #hints, hinted))

  -- The action that applies every preferred fix, applied by the editor, leaves no error.
  local whole = {
    start = { line = 0, character = 0 },
    ['end'] = { line = vim.api.nvim_buf_line_count(bufnr), character = 0 },
  }
  local answers = vim.lsp.buf_request_sync(bufnr, 'textDocument/codeAction', {
    textDocument = vim.lsp.util.make_text_document_params(bufnr),
    range = whole,
    context = { diagnostics = {}, only = { 'source.fixAll' } },
  }, 10000)
  local fix_all
  for _, answer in pairs(answers or {}) do
    for _, action in ipairs(answer.result or {}) do
      if action.kind == 'source.fixAll.zorvi' then
        fix_all = action
      end
    end
  end
  check(fix_all ~= nil, 'no source.fixAll.zorvi action')
  if fix_all then
    vim.lsp.util.apply_workspace_edit(fix_all.edit, 'utf-16')
    local fixed = vim.wait(10000, function()
      return #vim.diagnostic.get(bufnr, errors) == 0
    end, 20)
    check(fixed, 'errors remain after every preferred fix: '
      .. table.concat(vim.api.nvim_buf_get_lines(bufnr, 0, -1, false), '|'))
  end

  -- Edits reach the server as changes; the outline follows them.
  local last = vim.api.nvim_buf_line_count(bufnr)
  vim.api.nvim_buf_set_lines(bufnr, last, last, false, { '<3 Title', 'text', '<3<3 Part' })
  local responses = vim.lsp.buf_request_sync(bufnr, 'textDocument/documentSymbol',
    { textDocument = vim.lsp.util.make_text_document_params(bufnr) }, 10000)
  local symbols
  for _, response in pairs(responses or {}) do
    symbols = response.result
  end
  check(symbols ~= nil, 'no document symbols')
  symbols = symbols or {}
  check(#symbols == 1, string.format('%d top-level symbols, expected 1', #symbols))
  local title = symbols[1] or {}
  check(title.name == 'Title', 'first symbol ' .. tostring(title.name))
  check(title.kind == vim.lsp.protocol.SymbolKind.String, 'kind ' .. tostring(title.kind))
  check(title.selectionRange and title.selectionRange.start.line == last
    and title.selectionRange.start.character == 3, 'selection range of Title')
  local children = title.children or {}
  check(#children == 1 and children[1].name == 'Part', 'Title should hold Part')
  check(children[1] and children[1].range.start.line == last + 2, 'range of Part')

  os.remove(path)

  -- A new, empty buffer is where writing starts: it gets information, not an error.
  local empty = vim.fn.tempname() .. '.zv'
  vim.cmd('edit ' .. vim.fn.fnameescape(empty))
  local empty_buffer = vim.api.nvim_get_current_buf()
  local informed = vim.wait(10000, function()
    return #vim.diagnostic.get(empty_buffer) > 0
  end, 20)
  check(informed, 'no diagnostic for the empty buffer')
  for _, diagnostic in ipairs(vim.diagnostic.get(empty_buffer)) do
    check(diagnostic.severity == vim.diagnostic.severity.INFO,
      'the empty buffer has a diagnostic of severity ' .. tostring(diagnostic.severity))
  end
end

local ok, problem = pcall(run)
if not ok then
  table.insert(failures, 'error: ' .. tostring(problem))
end
if #failures > 0 then
  for _, failure in ipairs(failures) do
    io.stderr:write('FAIL ' .. failure .. '\n')
  end
  vim.cmd('cquit 1')
end
io.stdout:write('neovim: diagnostics and document symbols as expected\n')
vim.cmd('qall!')
