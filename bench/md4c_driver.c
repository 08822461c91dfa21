/* md4c's HTML renderer as a command for bench/compare.sh: reads the Markdown file FILE and writes
   its HTML to standard output, with md4c's default (CommonMark) dialect. Usage: md4c_driver FILE */
#include <md4c-html.h>
#include <stdio.h>
#include <stdlib.h>

static void write_out(const MD_CHAR* text, MD_SIZE size, void* out) { fwrite(text, 1, size, out); }

int main(int argc, char** argv) {
  FILE* in = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!in || fseek(in, 0, SEEK_END) != 0) return 2;
  long size = ftell(in);
  char* text = malloc(size > 0 ? (size_t)size : 1);
  rewind(in);
  if (!text || fread(text, 1, (size_t)size, in) != (size_t)size) return 2;
  return md_html(text, (MD_SIZE)size, write_out, stdout, 0, 0) == 0 ? 0 : 1;
}
