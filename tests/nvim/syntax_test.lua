-- Headless Neovim colours a .zv file with editors/nvim/syntax/zorvi.vim alone, as Neovim 0.7 and
-- 0.8 do without the language server: each case names a line of the grammar's fixture, a piece
-- of text on it, the syntax group that every character of it must get (synID, through
-- transparent items), and, for some, the group that must hold it (synstack). The groups follow
-- the TextMate grammar's scopes. Exits non-zero on any mismatch. CTest passes the fixture's path.
local fixture = assert(os.getenv('ZORVI_SYNTAX_FIXTURE'), 'ZORVI_SYNTAX_FIXTURE is not set')

-- { line (from 1), text, group, holding group or nil, text after which to look or nil }
local cases = {
  { 1, '#', 'zorviCommentMarker' },
  { 1, ' A comment, to the end of the line', 'zorviComment' },
  { 2, '<3', 'zorviHeadingMarker' },
  { 2, ' Title with ', 'zorviHeading' },
  { 2, 'bold', 'zorviBold', 'zorviHeading' },
  { 3, '<3<3', 'zorviHeadingMarker' },
  { 3, ' Second level', 'zorviHeading' },
  { 4, 'Text with ', '' },
  { 4, '_', 'zorviBoldMarker' },
  { 4, 'bold ', 'zorviBold' },
  { 4, '*', 'zorviItalicMarker', 'zorviBold' },
  { 4, 'italic', 'zorviItalic', 'zorviBold' },
  { 4, ' inside', 'zorviBold' },
  { 4, '_', 'zorviBoldClose', nil, 'inside' },
  { 4, '<', 'zorviCodeDelimiter' },
  { 4, 'code', 'zorviCode' },
  { 4, '>', 'zorviCodeDelimiter' },
  { 4, ' here.', '' },
  { 5, '~', 'zorviListMarker' },
  { 5, ' item one', 'zorviListItem' },
  { 6, '>(%[', 'zorviLinkDelimiter', 'zorviListItem' },
  { 6, 'the alt', 'zorviLinkAlt', 'zorviLink' },
  { 6, '][', 'zorviLinkDelimiter' },
  { 6, 'the text', 'zorviLinkText', 'zorviLink' },
  { 6, 'https://example.org', 'zorviLinkHref', 'zorviLink' },
  { 6, '])<', 'zorviLinkDelimiter' },
  { 7, '>($[', 'zorviImageDelimiter' },
  { 7, 'a cat', 'zorviImageAlt', 'zorviImage' },
  { 7, 'cat.png', 'zorviImageSource', 'zorviImage' },
  { 7, ' and I ', '' },
  { 7, '<3', 'zorviHeadingMarker' },
  { 7, ' you', 'zorviHeading' },
  -- '<3' is a heading marker, never code. A '>' that starts no image or link is an error that
  -- ends the heading, as the parser stops there.
  { 8, '<3', 'zorviHeadingMarker' },
  { 8, '3', 'zorviHeading', nil, '<3' },
  { 8, '>', '' },
  { 9, 'bold runs to the end', 'zorviBold' },
  -- A '~' inside a run of text is text.
  { 10, 'a ~ inside text', '' },
  -- A '~' after a closed span starts a list item.
  { 11, '_', 'zorviBoldMarker' },
  { 11, 'b', 'zorviBold' },
  { 11, '_', 'zorviBoldClose', nil, 'b' },
  { 11, '~', 'zorviListMarker' },
  { 11, ' y', 'zorviListItem' },
  -- A list item inside a heading takes its line break: the heading goes on with the next line.
  { 12, '~', 'zorviListMarker', 'zorviHeading' },
  { 12, 'y', 'zorviBold', 'zorviListItem' },
  { 13, 'z continues the heading', 'zorviHeading' },
  { 14, '*', 'zorviItalicMarker' },
  { 14, 'b', 'zorviBold', 'zorviItalic' },
  { 14, '*', 'zorviItalicClose', nil, ' i' },
  { 14, ' i', 'zorviItalic' },
  { 14, ' and a~b', '' },
}

local failures = {}

local function group_at(line, column)
  return vim.fn.synIDattr(vim.fn.synID(line, column, 1), 'name')
end

local function held_by(line, column, group)
  for _, id in ipairs(vim.fn.synstack(line, column)) do
    if vim.fn.synIDattr(id, 'name') == group then
      return true
    end
  end
  return false
end

local function run()
  vim.cmd('edit ' .. vim.fn.fnameescape(fixture))
  if vim.bo.filetype ~= 'zorvi' or vim.b.current_syntax ~= 'zorvi' then
    table.insert(failures, 'filetype "' .. vim.bo.filetype .. '", syntax "'
      .. tostring(vim.b.current_syntax) .. '"')
    return
  end
  for _, case in ipairs(cases) do
    local line, text, group, holder, after = case[1], case[2], case[3], case[4], case[5]
    local content = vim.fn.getline(line)
    local from = after and select(2, content:find(after, 1, true)) or 0
    local first = from and content:find(text, from + 1, true)
    if not first then
      table.insert(failures, ('line %d has no "%s"'):format(line, text))
    else
      for column = first, first + #text - 1 do
        local found = group_at(line, column)
        if found ~= group or (holder and not held_by(line, column, holder)) then
          table.insert(failures, ('line %d column %d of "%s": "%s", expected "%s"%s'):format(
            line, column, text, found, group, holder and (' inside ' .. holder) or ''))
          break
        end
      end
    end
  end
end

local ok, message = pcall(run)
if not ok then
  table.insert(failures, message)
end
if #failures > 0 then
  io.stderr:write(table.concat(failures, '\n') .. '\n')
  vim.cmd('cquit 1')
end
io.stdout:write(('%d syntax cases passed\n'):format(#cases))
vim.cmd('qall!')
