#!/usr/bin/env python3
# Writes a deterministic benchmark document: ordinary mixed prose in Zorvi, the exact HTML that
# `zorvi --build` writes for it, and the same document in CommonMark for other compilers.
"""Usage: generate_documents.py (--mb N | --bytes N) [--seed S] --out PREFIX

Writes PREFIX.zv (exactly the requested size), PREFIX.zv.expected.html and PREFIX.md.
All three come from one structure built by a seeded random generator, so the same arguments
always give the same bytes, and the HTML is known without running any compiler.
"""

import argparse
import random
import sys

WORDS = (
    "the of and to in is that for it as was with be by on not he this are or his from at which "
    "but have an they you were her she there been one all we their has would when if so no will "
    "more can who its said about other time into only some could new these two may first then do "
    "any like my now over such our man me even most made after also did many before must through "
    "years where much your way well down should because each just those people how too little "
    "state good very make world still own see men work long get here between both life being "
    "under never day same another know while last might us great old year off come since against "
    "go came right used take three compiler source document heading paragraph river mountain "
    "window garden morning evening letter number question answer"
).split()
# Words with characters of two, three and four bytes in UTF-8.
WIDE_WORDS = ("café", "naïve", "Zürich", "façade", "Ñandú", "smörgåsbord", "Μάρκος",
              "東京", "日本語", "Ελλάδα", "€", "—", "🙂", "𝄞")
CODE_WORDS = ("x", "len", "sizeof", "std::vector", "read", "argv", "0x1F", "i++",
              "main", "--build", "a.b", "path/to/file", "UTF-8", "n=1")
PUNCTUATION = (",", ",", ".", ";", ":", "?", "!")

LINE_ENDINGS_CRLF_SHARE = 0.02  # a few lines end with CR LF, as documents edited on Windows do


class Builder:
    """Builds blocks as (zorvi, html, markdown) text triples from one random structure."""

    def __init__(self, seed):
        self.random = random.Random(seed)
        self.last_was_list = False

    def word(self):
        r = self.random.random()
        if r < 0.03:
            return self.random.choice(WIDE_WORDS)
        return self.random.choice(WORDS)

    def words(self, low, high, capital=False):
        count = self.random.randint(low, high)
        out = []
        for i in range(count):
            w = self.word()
            if capital and i == 0:
                w = w[0].upper() + w[1:]
            if i + 1 < count and self.random.random() < 0.08:
                w += self.random.choice(PUNCTUATION[:4])
            out.append(w)
        return " ".join(out)

    # Inline elements are (zorvi, html, markdown) triples. Every element is separated from its
    # neighbours by a space, which keeps Zorvi's marker sequences and CommonMark's delimiter
    # rules unambiguous.
    def text(self, low=1, high=8):
        t = self.words(low, high)
        return t, t, t

    def code(self):
        c = self.random.choice(CODE_WORDS)
        return "<" + c + ">", "<code>" + c + "</code>", "`" + c + "`"

    def link(self):
        alt = self.words(1, 3)
        label = self.words(1, 4)
        href = "/docs/%s-%d.html" % (self.random.choice(WORDS), self.random.randint(1, 999))
        return (">(%[" + alt + "][" + label + "][" + href + "])<",
                '<a alt="' + alt + '" href="' + href + '">' + label + "</a>",
                "[" + label + "](" + href + ' "' + alt + '")')

    def image(self):
        alt = self.words(1, 4)
        src = "images/%s-%d.png" % (self.random.choice(WORDS), self.random.randint(1, 999))
        return (">($[" + alt + "][" + src + "])<",
                '<img alt="' + alt + '" src="' + src + '"/>',
                "![" + alt + "](" + src + ")")

    def span(self, depth, kind):
        """A bold or italic span; spans nest up to three deep, bold and italic alternating."""
        parts = [self.text(1, 4)]
        if depth < 3 and self.random.random() < 0.3:
            parts.append(self.span(depth + 1, "italic" if kind == "bold" else "bold"))
            parts.append(self.text(1, 3))
        elif self.random.random() < 0.2:
            parts.append(self.code())
            parts.append(self.text(1, 3))
        inner = [" ".join(p[i] for p in parts) for i in range(3)]
        if kind == "bold":
            return "_" + inner[0] + "_", "<strong>" + inner[1] + "</strong>", "**" + inner[2] + "**"
        return "*" + inner[0] + "*", "<i>" + inner[1] + "</i>", "*" + inner[2] + "*"

    def inline_run(self, low, high):
        """Prose with an element now and then; starts and ends with plain words."""
        parts = [self.text(2, 10)]
        for _ in range(self.random.randint(low, high)):
            r = self.random.random()
            if r < 0.30:
                parts.append(self.span(1, "bold"))
            elif r < 0.55:
                parts.append(self.span(1, "italic"))
            elif r < 0.75:
                parts.append(self.code())
            elif r < 0.92:
                parts.append(self.link())
            else:
                parts.append(self.image())
            parts.append(self.text(2, 12))
        return [" ".join(p[i] for p in parts) for i in range(3)]

    def line_end(self):
        return "\r\n" if self.random.random() < LINE_ENDINGS_CRLF_SHARE else "\n"

    def heading(self):
        level = self.random.choice((1, 2, 2, 3, 3, 3, 4))
        title = self.words(2, 7, capital=True)
        if self.random.random() < 0.2:
            zv, html, md = self.span(1, "italic")
            zv, html, md = title + " " + zv, title + " " + html, title + " " + md
        else:
            zv = html = md = title
        return ("<3" * level + " " + zv + self.line_end(),
                "<h%d> %s</h%d>" % (level, html, level),
                "#" * level + " " + md + "\n")

    def paragraph(self):
        sentences = [self.inline_run(0, 3) for _ in range(self.random.randint(2, 6))]
        first = sentences[0]
        for i in range(3):
            first[i] = first[i][0].upper() + first[i][1:]
        zv, html, md = (". ".join(s[i] for s in sentences) + "." for i in range(3))
        return zv + self.line_end(), "<p>" + html + "</p>", md + "\n"

    def bullet_list(self):
        items = [self.inline_run(0, 2) for _ in range(self.random.randint(2, 8))]
        zv = "".join("~ " + item[0] + self.line_end() for item in items)
        html = "<ul>" + "".join("<li> " + item[1] + "</li>" for item in items) + "</ul>"
        md = "".join("- " + item[2] + "\n" for item in items)
        return zv, html, md

    def comment(self):
        note = self.words(3, 12)
        return "# " + note + "\n", "", "<!-- " + note + " -->\n"

    def block(self):
        r = self.random.random()
        # Two lists in a row would be one list in both languages, so a paragraph comes between.
        if r >= 0.72 and r < 0.92 and self.last_was_list:
            r = 0.5
        self.last_was_list = 0.72 <= r < 0.92
        if r < 0.12:
            zv, html, md = self.heading()
        elif r < 0.72:
            zv, html, md = self.paragraph()
        elif r < 0.92:
            zv, html, md = self.bullet_list()
        else:
            zv, html, md = self.comment()
        # Blank lines between blocks are optional in Zorvi; CommonMark needs one.
        if self.random.random() < 0.5:
            zv += "\n"
        return zv, html, md + "\n"


def generate(size, seed, prefix):
    builder = Builder(seed)
    written = 0
    with open(prefix + ".zv", "wb") as zv_file, \
            open(prefix + ".zv.expected.html", "wb") as html_file, \
            open(prefix + ".md", "wb") as md_file:
        zv_parts, html_parts, md_parts = [], [], []
        while True:
            zv, html, md = builder.block()
            zv = zv.encode()
            # Room is kept for the closing comment, which needs at least its '#'.
            if written + len(zv) + 1 > size:
                break
            written += len(zv)
            zv_parts.append(zv)
            html_parts.append(html.encode())
            md_parts.append(md.encode())
            if len(zv_parts) >= 4096:
                zv_file.write(b"".join(zv_parts))
                html_file.write(b"".join(html_parts))
                md_file.write(b"".join(md_parts))
                zv_parts, html_parts, md_parts = [], [], []
        # The document ends with a comment that fills it to the exact size, without a final
        # line feed; a comment writes no HTML.
        filler = b"#" + b" end of the generated document" + b"." * size
        filler = filler[: size - written]
        zv_parts.append(filler)
        md_parts.append(b"<!--" + filler[1:] + b" -->\n")
        zv_file.write(b"".join(zv_parts))
        html_file.write(b"".join(html_parts))
        md_file.write(b"".join(md_parts))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    size = parser.add_mutually_exclusive_group(required=True)
    size.add_argument("--mb", type=int, help="size of the Zorvi source in MiB (2^20 bytes)")
    size.add_argument("--bytes", type=int, help="size of the Zorvi source in bytes")
    parser.add_argument("--seed", type=int, default=42)
    parser.add_argument("--out", required=True, help="path prefix of the three files")
    args = parser.parse_args()
    total = args.mb * 2**20 if args.mb is not None else args.bytes
    if total < 1:
        parser.error("the size must be at least one byte")
    generate(total, args.seed, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
