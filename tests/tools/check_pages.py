"""Reads every page below an export folder with Python's HTML parser and reports, as JSON,
each page's title and music-library links and every problem found: a line end or byte-order
mark, an element other than title, a and br, a same-page link without its anchor, a link to a
file that was not written, or a link value that is not percent-encoded."""
import json
import os
import re
import sys
from html.parser import HTMLParser
from urllib.parse import unquote

ENCODED = re.compile(r"^(?:[A-Za-z0-9\-._~]|%[0-9A-F]{2})*$")


class Page(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.names, self.hrefs, self.tags = set(), [], set()
        self.title, self.in_title = None, False

    def handle_starttag(self, tag, attrs):
        self.tags.add(tag)
        a = dict(attrs)
        if tag == "title":
            self.in_title, self.title = True, ""
        if tag == "a" and "name" in a:
            self.names.add(a["name"])
        if tag == "a" and "href" in a:
            self.hrefs.append(a["href"])

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False

    def handle_data(self, data):
        if self.in_title:
            self.title += data


def check(top):
    pages, problems = {}, []
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, top)
            raw = open(path, "rb").read()
            if b"\n" in raw or b"\r" in raw or raw.startswith(b"\xef\xbb\xbf"):
                problems.append(rel + ": line end or byte-order mark")
            page = Page()
            page.feed(raw.decode("utf-8"))
            page.close()
            if not page.tags <= {"title", "a", "br"}:
                problems.append(rel + ": elements " + ",".join(sorted(page.tags)))
            links = {}
            for href in page.hrefs:
                if href.startswith("#"):
                    if unquote(href[1:]) not in page.names:
                        problems.append(rel + ": no anchor for " + href)
                elif href.startswith("ipod:music?"):
                    key, _, value = href[len("ipod:music?"):].partition("=")
                    if key not in ("song", "artist", "composer") or not ENCODED.match(value):
                        problems.append(rel + ": bad music link " + href)
                    links[key] = unquote(value)
                elif not os.path.isfile(os.path.join(folder, unquote(href))):
                    problems.append(rel + ": link to a missing file " + href)
            pages[rel] = {"title": page.title, "links": links}
    return {"pages": pages, "problems": problems}


if __name__ == "__main__":
    print(json.dumps(check(sys.argv[1])))
