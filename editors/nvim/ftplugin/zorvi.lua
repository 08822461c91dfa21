-- Zorvi buffers: `#` starts a comment that runs to the end of the line.
vim.bo.commentstring = '# %s'
vim.bo.comments = ':#'
