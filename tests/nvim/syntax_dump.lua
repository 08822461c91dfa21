-- Prints, for the syntax agreement test, the syntax group that editors/nvim/syntax/zorvi.vim
-- gives every byte of each document: reads a JSON array of documents (each an array of lines)
-- from ZORVI_SYNTAX_DOCUMENTS and writes an array (per document, per line, per byte) of group
-- names to ZORVI_SYNTAX_GROUPS. Group names through transparent items; '' for none.
local function run()
  local input = assert(os.getenv('ZORVI_SYNTAX_DOCUMENTS'))
  local documents = vim.json.decode(table.concat(vim.fn.readfile(input, 'b'), '\n'))
  local names = {}
  local results = {}
  for _, lines in ipairs(documents) do
    -- A new buffer for each document, so that no syntax state carries over.
    local previous = vim.api.nvim_get_current_buf()
    vim.cmd('enew')
    vim.api.nvim_buf_delete(previous, { force = true })
    vim.bo.buftype = 'nofile'
    vim.api.nvim_buf_set_lines(0, 0, -1, false, lines)
    vim.bo.filetype = 'zorvi'
    assert(vim.b.current_syntax == 'zorvi', 'the zorvi syntax did not load')
    local groups = {}
    for line, text in ipairs(lines) do
      local row = {}
      for column = 1, #text do
        local id = vim.fn.synID(line, column, 1)
        names[id] = names[id] or vim.fn.synIDattr(id, 'name')
        row[column] = names[id]
      end
      groups[line] = row
    end
    table.insert(results, groups)
  end
  assert(vim.fn.writefile({ vim.json.encode(results) }, assert(os.getenv('ZORVI_SYNTAX_GROUPS')), 'b') == 0)
end

local ok, message = pcall(run)
if not ok then
  io.stderr:write(tostring(message) .. '\n')
  vim.cmd('cquit 1')
end
vim.cmd('qall!')
