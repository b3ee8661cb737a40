"""What Form1 must look like and say, for the Python tests: the table the
C++ tests read too (form1_expected.json, where each entry is explained).

CONTROLS maps each control's role to its name, box (x, y, width, height)
and text; CAPTIONS a field's or the result's role to the caption that
names it; FAILURES are the failures' rows, each with its description, which
follows the headline of its kind (HEADLINES) and a blank line in the message.
"""
import json
import os

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "form1_expected.json"),
          encoding="utf-8") as _file:
    _table = json.load(_file)

CAPTION = _table["caption"]
CLIENT = tuple(_table["client"])
CONTROLS = {c["role"]: dict(c, box=tuple(c["box"])) for c in _table["controls"]}
_texts = {c["name"]: c["text"] for c in _table["controls"]}
CAPTIONS = {c["role"]: _texts[c["captionedBy"]] for c in _table["controls"] if "captionedBy" in c}
COPY_ITEM = _table["copyItem"].replace("&", "")  # as a menu reads it out
COPY_KEY = _table["copyItem"].split("&")[1][0].lower()  # its access key
HEADLINES = _table["headlines"]
FAILURES = [dict(f, description=(CAPTIONS[f["field"]] + ": " if f["field"] else "") + f["detail"])
            for f in _table["failures"]]
