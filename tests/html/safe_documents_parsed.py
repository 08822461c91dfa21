#!/usr/bin/env python3
"""Reads the safe HTML of every case of the shared hostile table with Python's HTML parser.

The parser decodes the character references in text and attribute values as a browser does.
Only the templates' elements and attributes may appear; no image source or link target may have
a scheme that safe output drops, once decoded and stripped as a URL parser strips it; and where a
case gives `browser`, the text and the attribute values are what the parser reads.
Usage: safe_documents_parsed.py safe_documents.json
"""
import html.parser
import json
import re
import sys

TEMPLATE_ATTRIBUTES = {"img": ["alt", "src"], "a": ["alt", "href"]}
TEMPLATE_ELEMENT = re.compile(r"^(p|ul|li|strong|i|code|a|img|h[1-9][0-9]*)$")
SCHEME = re.compile(r"^([a-zA-Z][a-zA-Z0-9+.-]*):")
IMAGE_DATA = re.compile(r"^data:image/(png|gif|jpeg|webp)", re.IGNORECASE)


class Reader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.tags, self.text, self.linked = [], [], []

    def handle_starttag(self, tag, attrs):
        self.tags.append(tag)
        if tag in TEMPLATE_ATTRIBUTES:
            self.linked.append((tag, attrs))

    handle_startendtag = handle_starttag

    def handle_data(self, data):
        self.text.append(data)


def url_problem(url):
    """Why a browser would run or reach something with `url`, or None."""
    url = re.sub(r"[\t\n\r]", "", url.lstrip("".join(map(chr, range(0x21)))))
    match = SCHEME.match(url)
    scheme = match.group(1).lower() if match else ""
    if scheme in ("javascript", "vbscript", "file"):
        return "a %s: URL" % scheme
    if scheme == "data" and not IMAGE_DATA.match(url):
        return "a data: URL that is no image"
    return None


def problems(case):
    reader = Reader()
    reader.feed(case["html"])
    reader.close()
    found = ["element %s" % tag for tag in reader.tags if not TEMPLATE_ELEMENT.match(tag)]
    for tag, attrs in reader.linked:
        names = [name for name, _ in attrs]
        if names != TEMPLATE_ATTRIBUTES[tag]:
            found.append("%s with attributes %s" % (tag, names))
            continue
        url = attrs[1][1]
        if url_problem(url):
            found.append("%s: %r" % (url_problem(url), url))
    expected = case.get("browser")
    if expected is not None:
        if "".join(reader.text) != expected["text"]:
            found.append("text %r, not %r" % ("".join(reader.text), expected["text"]))
        attributes = [dict(attrs) for _, attrs in reader.linked]
        if attributes != expected["attributes"]:
            found.append("attributes %r, not %r" % (attributes, expected["attributes"]))
    return found


def main():
    with open(sys.argv[1], encoding="utf-8") as table:
        cases = json.load(table)["cases"]
    failures = 0
    for case in cases:
        for problem in problems(case):
            print("%s: %s" % (case["name"], problem), file=sys.stderr)
            failures += 1
    print("%d cases, %d problems" % (len(cases), failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
