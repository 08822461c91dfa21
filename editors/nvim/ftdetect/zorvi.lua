-- Filetype detection for Zorvi sources (*.zv) when editors/nvim is on the runtimepath.
require('zorvi').detect()
