-- Zorvi support for Neovim 0.7 and later: filetype detection for *.zv files, and
-- zorvi-language-server started once and attached to every zorvi buffer.
local M = {}

-- Marks *.zv buffers as zorvi. ftdetect/zorvi.lua calls it when this directory is on the
-- runtimepath at start-up; setup() calls it too, for a runtimepath changed later. Called late,
-- its autocommand runs after Neovim's own detection, whose fallback takes a file that starts
-- with '#' for a configuration file, so the extension decides even over a filetype already set.
function M.detect()
  if vim.filetype and vim.filetype.add then
    vim.filetype.add({ extension = { zv = 'zorvi' } })
  end
  local group = vim.api.nvim_create_augroup('zorvi_filetype', { clear = true })
  vim.api.nvim_create_autocmd({ 'BufRead', 'BufNewFile' }, {
    group = group,
    pattern = '*.zv',
    callback = function(args)
      if vim.bo[args.buf].filetype ~= 'zorvi' then
        vim.bo[args.buf].filetype = 'zorvi'
      end
    end,
  })
end

-- Options, all optional:
--   cmd           the server's command line (default { 'zorvi-language-server' })
--   on_attach     function(client, bufnr), called when the server attaches to a buffer
--   capabilities  client capabilities to announce (default: Neovim's own)
--   flags         client flags, such as { debounce_text_changes = 150 }
function M.setup(opts)
  opts = opts or {}
  M.detect()
  local config = {
    name = 'zorvi',
    cmd = opts.cmd or { 'zorvi-language-server' },
    root_dir = vim.fn.getcwd(),
    on_attach = opts.on_attach,
    capabilities = opts.capabilities,
    flags = opts.flags,
  }
  local client_id = nil

  local function attach(bufnr)
    -- One server for every zorvi buffer; started again if it has stopped.
    if not client_id or not vim.lsp.get_client_by_id(client_id) then
      client_id = vim.lsp.start_client(config)
    end
    if client_id then
      vim.lsp.buf_attach_client(bufnr, client_id)
    end
  end

  local group = vim.api.nvim_create_augroup('zorvi_language_server', { clear = true })
  vim.api.nvim_create_autocmd('FileType', {
    group = group,
    pattern = 'zorvi',
    callback = function(args)
      attach(args.buf)
    end,
  })
  -- Buffers that were already zorvi before setup().
  for _, bufnr in ipairs(vim.api.nvim_list_bufs()) do
    if vim.api.nvim_buf_is_loaded(bufnr) and vim.bo[bufnr].filetype == 'zorvi' then
      attach(bufnr)
    end
  end
end

return M
