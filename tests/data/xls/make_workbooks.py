"""Writes the reader's test workbooks into a folder, with writers independent of the program.

  make_workbooks.py FOLDER
  make_workbooks.py --big FILE ROWS     one sheet of ROWS customers in ten columns (.xlsx)
  make_workbooks.py --cases FOLDER      one-sheet .xlsx files from whole documents given as JSON on stdin
  make_workbooks.py --bomb FILE PART MB a small .xlsx whose PART inflates to MB megabytes
  make_workbooks.py --hostile FOLDER    small workbooks whose cells hold very much text (see write_hostile)

xlwt.xls      written by xlwt: text, numbers, dates, booleans, blanks, a hidden sheet
formula.xls   raw BIFF8: formulas with a cached number, string, boolean and error; a LABEL cell
date1904.xls  raw BIFF8 in the 1904 date system
encrypted.xls raw BIFF8 with FILEPASS
biff5.xls     an Excel 95 (BIFF5) stream
truncated.xls xlwt.xls cut in half
book.xlsx     zipfile: sheets out of part order, shared strings with runs, inline strings, formulas,
              booleans, errors, dates, sparse cells
date1904.xlsx the 1904 date system
encrypted.xlsx an OLE2 container holding EncryptedPackage
shown.xls     raw BIFF8: every cell record, numbers and times under their formats, a chart sheet
upper.xls     shown.xls with its stream named WORKBOOK
escapes.xlsx, upper.xlsx, elsewhere.xlsx, emptyv.xlsx, chart.xlsx, times.xlsx: see write_shown_xlsx
"""
import datetime
import json
import os
import struct
import sys
import zipfile

import xlwt
from xlwt import CompoundDoc


def record(rid, body=b""):
    return struct.pack("<HH", rid, len(body)) + body


def ustr(text, short=False):
    head = struct.pack("<B", len(text)) if short else struct.pack("<H", len(text))
    return head + b"\x01" + text.encode("utf-16-le")


def raw_workbook(cells, version=0x0600, extra_globals=b"", formats=(), cell_formats=(164,), chart=False):
    """A one-sheet BIFF stream; `cells` are records of the sheet. Cell XF 15 is General, 16 the built-in date
    14, then one XF for each of `cell_formats`. With `chart`, a chart sheet is listed before it."""
    bof = lambda kind: record(0x0809, struct.pack("<HHHHII", version, kind, 0x0DBB, 0x07CC, 0, 0x0206))
    glob = bof(0x0005) + extra_globals + record(0x0042, struct.pack("<H", 1200))
    for fid, code in formats:
        glob += record(0x041E, struct.pack("<H", fid) + ustr(code))
    font = record(0x0031, struct.pack("<HHHHHBBBB", 200, 0, 0x7FFF, 400, 0, 0, 0, 0, 0) + ustr("Arial", True))
    glob += font * 5
    xf = lambda fmt, kind: record(0x00E0, struct.pack("<HHHBBBBIIH", 0, fmt, kind, 0x20, 0, 0, 0, 0, 0, 0x20C0))
    # 15 style XFs, then cell XFs 15 (General), 16 (built-in date 14), 17... (cell_formats)
    xfs = b"".join(xf(0, 0xFFF5) for _ in range(15)) + xf(0, 1) + xf(14, 1) + b"".join(xf(f, 1) for f in cell_formats)
    glob += xfs
    name = ustr("Sayfa1", True)
    chart_name = ustr("Grafik", True)
    boundsheet_len = 4 + 6 + len(name) + ((4 + 6 + len(chart_name)) if chart else 0)
    eof = record(0x000A)
    sheet_offset = len(glob) + boundsheet_len + len(eof)
    if chart:
        glob += record(0x0085, struct.pack("<IBB", sheet_offset, 0, 2) + chart_name)
    glob += record(0x0085, struct.pack("<IBB", sheet_offset, 0, 0) + name) + eof
    sheet = bof(0x0010) + b"".join(cells) + eof
    return glob + sheet


def number(row, col, xf, value):
    return record(0x0203, struct.pack("<HHHd", row, col, xf, value))


def formula(row, col, xf, result):
    return record(0x0006, struct.pack("<HHH", row, col, xf) + result + struct.pack("<HI", 0, 0) + b"\x03\x00\x1e\x01\x00")


def save_raw(path, stream):
    CompoundDoc.XlsDoc().save(path, stream)


def write_xls(folder):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("Müşteriler")
    date_style = xlwt.easyxf(num_format_str="dd.mm.yyyy")
    stamp_style = xlwt.easyxf(num_format_str="dd.mm.yyyy hh:mm")
    sci_style = xlwt.easyxf(num_format_str="0.00E+00")
    rows = [
        ["Adı", "Soyadı", "GSM", "Doğum", "Kayıt", "Puan", "Aktif"],
        ["Ayşe", "Yılmaz", 905321234567, datetime.date(1985, 4, 23), datetime.datetime(2024, 1, 2, 9, 30), 3.25, True],
        ["Çağrı", "Öztürk", "05321234567", datetime.date(1899, 12, 31), None, 120, False],
        ["İsmail", "", 5321230000, None, None, -7, None],
    ]
    for r, values in enumerate(rows):
        for c, value in enumerate(values):
            if value is None:
                continue
            style = date_style if isinstance(value, datetime.date) and not isinstance(value, datetime.datetime) else None
            style = stamp_style if isinstance(value, datetime.datetime) else style
            style = sci_style if value == 5321230000 else style
            if isinstance(value, datetime.date) and value.year < 1900:
                sheet.write(r, c, "31.12.1899")
            elif style:
                sheet.write(r, c, value, style)
            else:
                sheet.write(r, c, value)
    sheet.write(6, 2, "boşluktan sonra")
    hidden = book.add_sheet("Gizli")
    hidden.visibility = 1
    hidden.write(0, 0, "gizli")
    book.add_sheet("Boş")
    path = os.path.join(folder, "xlwt.xls")
    book.save(path)
    with open(path, "rb") as whole, open(os.path.join(folder, "truncated.xls"), "wb") as cut:
        data = whole.read()
        cut.write(data[: len(data) // 2])


def write_raw_xls(folder):
    cells = [
        formula(0, 0, 15, struct.pack("<d", 905321234567.0)),
        formula(0, 1, 15, b"\x00\x00\x00\x00\x00\x00\xff\xff"),
        record(0x0207, ustr("Öner")),
        formula(0, 2, 15, b"\x01\x00\x01\x00\x00\x00\xff\xff"),
        formula(0, 3, 15, b"\x02\x00\x07\x00\x00\x00\xff\xff"),
        formula(0, 4, 16, struct.pack("<d", 45000.0)),
        record(0x0204, struct.pack("<HHH", 1, 0, 15) + ustr("etiket")),
        record(0x027E, struct.pack("<HHHI", 1, 1, 15, (1234 << 2) | 2)),
        record(0x027E, struct.pack("<HHHI", 1, 2, 15, (325 << 2) | 3)),
    ]
    save_raw(os.path.join(folder, "formula.xls"), raw_workbook(cells))
    cells = [number(0, 0, 16, 0.0), number(0, 1, 17, 1.5), number(0, 2, 15, 1.0)]
    save_raw(os.path.join(folder, "date1904.xls"),
             raw_workbook(cells, extra_globals=record(0x0022, struct.pack("<H", 1)), formats=[(164, "dd.mm.yyyy hh:mm")]))
    save_raw(os.path.join(folder, "encrypted.xls"),
             raw_workbook([number(0, 0, 15, 1.0)], extra_globals=record(0x002F, struct.pack("<HHH", 1, 1, 1) + bytes(48))))
    save_raw(os.path.join(folder, "biff5.xls"), raw_workbook([number(0, 0, 15, 1.0)], version=0x0500))
    # An OLE2 container whose one stream is an encrypted Office Open XML package.
    path = os.path.join(folder, "encrypted.xlsx")
    save_raw(path, b"\x00" * 5000)
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        old = "Workbook".encode("utf-16-le") + b"\x00\x00"
        at = data.index(old)
        new = "EncryptedPackage".encode("utf-16-le") + b"\x00\x00"
        data[at:at + 64] = new + bytes(64 - len(new))
        data[at + 64:at + 66] = struct.pack("<H", len(new))
        f.seek(0)
        f.write(data)


XLSX_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>
<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""
ROOT_RELS = """<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>"""
NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'


def xlsx_parts(sheets, strings, date1904=False):
    """The parts of a package: `sheets` are (name, sheetData xml, hidden), stored in reverse part order to
    test the workbook order."""
    parts = {"[Content_Types].xml": XLSX_TYPES, "_rels/.rels": ROOT_RELS}
    rels = ['<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">']
    entries = []
    for i, (name, data, hidden) in enumerate(sheets):
        part = len(sheets) - i
        rels.append('<Relationship Id="rId%d" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="%s"/>'
                    % (part + 10, ("/xl/worksheets/sheet%d.xml" if i else "worksheets/sheet%d.xml") % part))
        entries.append('<sheet name="%s" sheetId="%d"%s r:id="rId%d"/>' % (name, i + 1, ' state="hidden"' if hidden else "", part + 10))
        parts["xl/worksheets/sheet%d.xml" % part] = \
            '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, data)
    rels.append('<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>')
    rels.append('<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>')
    rels.append("</Relationships>")
    parts["xl/_rels/workbook.xml.rels"] = "".join(rels)
    parts["xl/workbook.xml"] = '<?xml version="1.0" encoding="UTF-8"?><workbook %s><workbookPr%s/><sheets>%s</sheets></workbook>' \
        % (NS, ' date1904="1"' if date1904 else "", "".join(entries))
    parts["xl/styles.xml"] = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet %s>'
                              '<numFmts count="2"><numFmt numFmtId="164" formatCode="dd/mm/yyyy\\ hh:mm"/><numFmt numFmtId="165" formatCode="0.0%%"/></numFmts>'
                              '<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="11"/></cellXfs></styleSheet>' % NS)
    parts["xl/sharedStrings.xml"] = '<?xml version="1.0" encoding="UTF-8"?><sst %s>%s</sst>' % (NS, "".join("<si>%s</si>" % s for s in strings))
    return parts


def save_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in parts.items():
            z.writestr(name, content)


def write_xlsx(path, sheets, strings, date1904=False):
    save_zip(path, xlsx_parts(sheets, strings, date1904))


def write_cases(folder, cases):
    """One-sheet workbooks whose sheet (and shared strings) documents are given whole: a JSON list of
    {"file", "sheet", "strings" (optional), "encoding" (optional, of the sheet)} on standard input."""
    for case in cases:
        parts = xlsx_parts([("Sayfa1", "", False)], [])
        parts["xl/worksheets/sheet1.xml"] = case["sheet"].encode(case.get("encoding", "utf-8"))
        if "strings" in case:
            parts["xl/sharedStrings.xml"] = case["strings"]
        save_zip(os.path.join(folder, case["file"]), parts)


def write_bomb(path, part, megabytes):
    """A small package whose `part` inflates to `megabytes` MB of spaces."""
    parts = xlsx_parts([("Sayfa1", '<row r="1"><c r="A1"><v>1</v></c></row>', False)], [])
    del parts[part]
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, content in parts.items():
            z.writestr(name, content)
        with z.open(part, "w", force_zip64=True) as bomb:
            block = b" " * (1 << 20)
            for _ in range(megabytes):
                bomb.write(block)


def write_hostile(folder):
    """Small workbooks whose one shared string fills every cell: long-string.xlsx (3,000,000 characters,
    10,000 cells), shared-string.xlsx (32,000 characters, 100,000 cells), sst.xls (32,000 characters,
    20,000 cells)."""
    def sheet(rows, columns):
        return "".join('<row r="%d">%s</row>' % (r + 1, '<c t="s"><v>0</v></c>' * columns) for r in range(rows))
    write_xlsx(os.path.join(folder, "long-string.xlsx"), [("Sayfa1", sheet(1000, 10), False)], ["<t>%s</t>" % ("x" * 3000000)])
    write_xlsx(os.path.join(folder, "shared-string.xlsx"), [("Sayfa1", sheet(10000, 10), False)], ["<t>%s</t>" % ("x" * 32000)])
    text = b"x" * 32000
    body = struct.pack("<IIHB", 20000, 1, len(text), 0) + text
    sst = record(0x00FC, body[:8224])
    rest = body[8224:]
    while rest:  # a string continued in a CONTINUE record starts again with its flags
        sst += record(0x003C, b"\x00" + rest[:8223])
        rest = rest[8223:]
    cells = [record(0x00FD, struct.pack("<HHHI", r, c, 15, 0)) for r in range(2000) for c in range(10)]
    save_raw(os.path.join(folder, "sst.xls"), raw_workbook(cells, extra_globals=sst))


def write_xlsxs(folder):
    strings = ["<t>Adı</t>", "<r><t>Soy</t></r><r><rPr><b/></rPr><t>adı</t></r><rPh sb=\"0\" eb=\"1\"><t>ソ</t></rPh>",
               "<t>GSM</t>", "<t xml:space=\"preserve\"> Şule </t>"]
    data = ('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>2</v></c><c r="D1" t="inlineStr"><is><t>Tarih</t></is></c></row>'
            '<row r="2"><c r="A2" t="s"><v>3</v></c><c r="C2"><v>905321234567</v></c><c r="D2" s="1"><v>45000</v></c><c r="E2" s="2"><v>45000.5</v></c><c r="F2" s="3"><v>0.125</v></c></row>'
            '<row r="3"><c t="str"><f>A1</f><v>formül</v></c><c t="b"><v>1</v></c><c><f>1+1</f><v>2</v></c><c t="e"><v>#N/A</v></c><c s="4"><v>5321230000</v></c></row>'
            '<row r="5"><c r="B5" t="inlineStr"><is><r><t>iç</t></r><r><t>satır</t></r></is></c></row>'
            '<row r="6"><c r="A6"/></row>')
    write_xlsx(os.path.join(folder, "book.xlsx"), [("Liste", data, False), ("Gizli", '<row r="1"><c r="A1" t="inlineStr"><is><t>x</t></is></c></row>', True)], strings)
    write_xlsx(os.path.join(folder, "date1904.xlsx"), [("Sayfa1", '<row r="1"><c r="A1" s="1"><v>0</v></c><c r="B1" s="2"><v>1.5</v></c></row>', False)], [], date1904=True)


def serial_time(hours, minutes, seconds):
    return (hours * 3600 + minutes * 60 + seconds) / 86400.0


def write_shown_xls(folder):
    """Every BIFF8 cell record, and numbers and times under their formats (shown.xls); the same sheet in a
    compound file whose stream is named WORKBOOK (upper.xls)."""
    rk = lambda value: (value << 2) | 2
    row0 = [
        record(0x0204, struct.pack("<HHH", 0, 0, 15) + ustr("Etiket")),
        record(0x00FD, struct.pack("<HHHI", 0, 1, 15, 0)),
        record(0x00D6, struct.pack("<HHH", 0, 2, 15) + ustr("Ayşe Yılmaz") + struct.pack("<HHH", 1, 0, 5)),
        number(0, 3, 15, 0.0005),
        record(0x027E, struct.pack("<HHHI", 0, 4, 15, rk(1234))),
        record(0x00BD, struct.pack("<HHHIHIH", 0, 5, 15, (325 << 2) | 3, 15, rk(7), 6)),
        record(0x0205, struct.pack("<HHHBB", 0, 7, 15, 1, 0)),
        record(0x0205, struct.pack("<HHHBB", 0, 8, 15, 0x2A, 1)),
        formula(0, 9, 15, struct.pack("<d", 0.1 + 0.2)),
        formula(0, 10, 15, b"\x00\x00\x00\x00\x00\x00\xff\xff"),
        record(0x0207, ustr("Öner")),
        formula(0, 11, 15, b"\x01\x00\x00\x00\x00\x00\xff\xff"),
        formula(0, 12, 15, b"\x02\x00\x07\x00\x00\x00\xff\xff"),
        record(0x0201, struct.pack("<HHH", 0, 13, 15)),
        record(0x00BE, struct.pack("<HHHHH", 0, 14, 15, 15, 15)),
        record(0x0004, struct.pack("<HH", 0, 16) + b"\x00\x00\x00\x03eski"),  # a BIFF2 LABEL
    ]
    row1 = [
        number(1, 0, 15, 0.00001),
        number(1, 1, 15, 1.5e-07),
        number(1, 2, 15, 905321234567.0),
        number(1, 3, 17, serial_time(23, 59, 59)),
        number(1, 4, 19, serial_time(23, 59, 59)),
        number(1, 5, 18, serial_time(255, 10, 10)),
        number(1, 6, 15, 1e20),
        number(1, 7, 17, 0.5),
        number(1, 8, 20, serial_time(255, 10, 10)),
        number(1, 9, 21, 45000 + serial_time(8, 5, 3)),
    ]
    sst = record(0x00FC, struct.pack("<II", 1, 1) + ustr("Ortak"))
    stream = raw_workbook(row0 + row1, extra_globals=sst, chart=True,
                          formats=[(164, "hh:mm:ss"), (165, "[h]:mm:ss"), (166, "hh:mm"), (167, "dd.mm.yyyy hh:mm:ss")],
                          cell_formats=(164, 165, 166, 46, 167))
    save_raw(os.path.join(folder, "shown.xls"), stream)
    path = os.path.join(folder, "upper.xls")
    save_raw(path, stream)
    with open(path, "r+b") as f:
        data = f.read()
        at = data.index("Workbook".encode("utf-16-le"))
        f.seek(at)
        f.write("WORKBOOK".encode("utf-16-le"))


def write_shown_xlsx(folder):
    """Packages as other writers make them: escapes, names in other cases, a workbook part elsewhere, empty
    values, a chart sheet, time formats."""
    rel = lambda rid, kind, target: ('<Relationship Id="%s" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/%s" Target="%s"/>'
                                     % (rid, kind, target))
    rels = lambda *items: ('<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
                           + "".join(items) + "</Relationships>")
    sheet_xml = lambda data: '<?xml version="1.0" encoding="UTF-8"?><worksheet %s><sheetData>%s</sheetData></worksheet>' % (NS, data)
    sst_xml = lambda *items: '<?xml version="1.0" encoding="UTF-8"?><sst %s>%s</sst>' % (NS, "".join("<si><t xml:space=\"preserve\">%s</t></si>" % s for s in items))
    styles = ('<?xml version="1.0" encoding="UTF-8"?><styleSheet %s><numFmts count="2">'
              '<numFmt numFmtId="164" formatCode="hh:mm:ss"/><numFmt numFmtId="165" formatCode="[h]:mm:ss"/></numFmts>'
              '<cellXfs count="5"><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="165"/><xf numFmtId="20"/><xf numFmtId="46"/></cellXfs></styleSheet>' % NS)

    def package(name, parts, workbook="xl/workbook.xml"):
        parts = dict(parts)
        parts.setdefault("[Content_Types].xml", XLSX_TYPES)
        parts.setdefault("_rels/.rels", rels(rel("rId1", "officeDocument", workbook)))
        save_zip(os.path.join(folder, name), parts)

    def workbook(*sheets):
        return ('<?xml version="1.0" encoding="UTF-8"?><workbook %s><sheets>%s</sheets></workbook>'
                % (NS, "".join('<sheet name="%s" sheetId="%d" r:id="%s"/>' % (n, i + 1, r) for i, (n, r) in enumerate(sheets))))

    standard = lambda data, strings=(): {
        "xl/workbook.xml": workbook(("Sayfa1", "rId1")),
        "xl/_rels/workbook.xml.rels": rels(rel("rId1", "worksheet", "worksheets/sheet1.xml"),
                                           rel("rId2", "sharedStrings", "sharedStrings.xml"), rel("rId3", "styles", "styles.xml")),
        "xl/worksheets/sheet1.xml": sheet_xml(data),
        "xl/sharedStrings.xml": sst_xml(*strings),
        "xl/styles.xml": styles,
    }
    package("escapes.xlsx", standard(
        '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>a_x005F_x000D_b</t></is></c>'
        '<c r="C1" t="s"><v>1</v></c><c r="D1" t="str"><f>A1</f><v>x_x0009_y</v></c></row>',
        ["Ayşe_x000D_\nYılmaz", "_x0041__xD83D__xDE00__xD83D_"]))
    upper = standard('<row r="1"><c r="A1" t="s"><v>0</v></c></row>', ["Büyük"])
    upper["xl/SharedStrings.xml"] = upper.pop("xl/sharedStrings.xml")
    upper["XL/Worksheets/Sheet1.xml"] = upper.pop("xl/worksheets/sheet1.xml")
    package("upper.xlsx", upper)
    package("elsewhere.xlsx", {
        "book/main.xml": workbook(("Kitap", "r7")),
        "book/_rels/main.xml.rels": rels(rel("r7", "worksheet", "/data/first.xml"), rel("r8", "sharedStrings", "../strings.xml")),
        "data/first.xml": sheet_xml('<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>42</v></c></row>'),
        "strings.xml": sst_xml("Başka yerde"),
    }, workbook="/book/main.xml")
    package("emptyv.xlsx", standard(
        '<row r="1"><c r="A1" t="s"><v/></c><c r="B1"><v>5</v></c><c r="C1" t="b"><v></v></c><c r="D1" t="s"><v>0</v></c></row>',
        ["Dolu"]))
    charts = standard('<row r="1"><c r="A1" t="s"><v>0</v></c></row>', ["Liste"])
    charts["xl/workbook.xml"] = workbook(("Grafik", "rId9"), ("Liste", "rId1"))
    charts["xl/_rels/workbook.xml.rels"] = rels(rel("rId1", "worksheet", "worksheets/sheet1.xml"), rel("rId9", "chartsheet", "chartsheets/sheet1.xml"),
                                                 rel("rId2", "sharedStrings", "sharedStrings.xml"))
    charts["xl/chartsheets/sheet1.xml"] = '<?xml version="1.0" encoding="UTF-8"?><chartsheet %s/>' % NS
    package("chart.xlsx", charts)
    package("times.xlsx", standard(
        '<row r="1"><c r="A1" s="1"><v>%r</v></c><c r="B1" s="3"><v>%r</v></c><c r="C1" s="2"><v>%r</v></c>'
        '<c r="D1" s="4"><v>%r</v></c><c r="E1" s="1"><v>0.5</v></c><c r="F1"><v>0.0005</v></c><c r="G1"><v>%r</v></c></row>'
        % (serial_time(23, 59, 59), serial_time(23, 59, 59), serial_time(255, 10, 10), serial_time(255, 10, 10), 0.1 + 0.2)))


def write_big_xlsx(path, rows):
    """`rows` customers of ten columns: names as shared strings, numbers, dates, an inline note."""
    names = ["Ayşe", "Mehmet", "Zeynep", "Çağrı", "İsmail", "Şule", "Gökhan", "Öykü"]
    surnames = ["Yılmaz", "Kaya", "Demir", "Öztürk", "Şahin", "Çelik", "Aydın", "Güneş"]
    cities = ["İstanbul", "Ankara", "İzmir", "Bursa", "Antalya"]
    strings = names + surnames + cities + ["Adı", "Soyadı", "GSM", "Şehir", "Tutar", "Adet", "Tarih", "Kayıt", "Aktif", "Not"]
    index = {text: i for i, text in enumerate(strings)}
    head = "".join('<c r="%s1" t="s"><v>%d</v></c>' % (chr(65 + c), index[t]) for c, t in
                   enumerate(["Adı", "Soyadı", "GSM", "Şehir", "Tutar", "Adet", "Tarih", "Kayıt", "Aktif", "Not"]))
    parts = ['<row r="1">%s</row>' % head]
    for r in range(2, rows + 2):
        parts.append(
            '<row r="%d"><c r="A%d" t="s"><v>%d</v></c><c r="B%d" t="s"><v>%d</v></c><c r="C%d"><v>%d</v></c>'
            '<c r="D%d" t="s"><v>%d</v></c><c r="E%d"><v>%.2f</v></c><c r="F%d"><v>%d</v></c><c r="G%d" s="1"><v>%d</v></c>'
            '<c r="H%d" s="2"><v>%.4f</v></c><c r="I%d" t="b"><v>%d</v></c><c r="J%d" t="inlineStr"><is><t>müşteri %d</t></is></c></row>'
            % (r, r, r % 8, r, 8 + r % 7, r, 905320000000 + r, r, 16 + r % 5, r, r * 1.25, r, r % 40, r, 30000 + r % 9000,
               r, 44000 + r / 7.0, r, r % 2, r, r))
    strings_xml = ["<t>%s</t>" % t for t in strings]
    write_xlsx(path, [("Müşteriler", "".join(parts), False)], strings_xml)


if __name__ == "__main__":
    if sys.argv[1] == "--big":
        write_big_xlsx(sys.argv[2], int(sys.argv[3]))
        sys.exit(0)
    if sys.argv[1] == "--cases":
        write_cases(sys.argv[2], json.load(sys.stdin))
        sys.exit(0)
    if sys.argv[1] == "--hostile":
        write_hostile(sys.argv[2])
        sys.exit(0)
    if sys.argv[1] == "--bomb":
        write_bomb(sys.argv[2], sys.argv[3], int(sys.argv[4]))
        sys.exit(0)
    out = sys.argv[1]
    write_xls(out)
    write_raw_xls(out)
    write_xlsxs(out)
    write_shown_xls(out)
    write_shown_xlsx(out)
