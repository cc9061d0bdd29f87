#!/usr/bin/python3
"""Joins two subsets of one monospace face (WOFF) into a single TrueType file.

The first subset is the base; glyphs of the second that the base lacks are added with their
metrics and character mappings. Glyphs present in both are the same outlines (only their glyph
ids differ), so the base's copy stays.

usage: mono_font_merge.py BASE.woff EXTRA.woff OUT.ttf
"""
import sys

from fontTools.ttLib import TTFont


def load(path):
    # Keep the file's own timestamps so that the output is reproducible.
    font = TTFont(path, recalcTimestamp=False)
    font.flavor = None
    return font


def merge(base_path, extra_path, out_path):
    base = load(base_path)
    extra = load(extra_path)

    base_order = base.getGlyphOrder()
    known = set(base_order)
    added = [name for name in extra.getGlyphOrder() if name not in known]

    glyf, extra_glyf = base["glyf"], extra["glyf"]
    hmtx, extra_hmtx = base["hmtx"], extra["hmtx"]
    for name in added:
        glyph = extra_glyf[name]
        glyph.expand(extra_glyf)
        glyf.glyphs[name] = glyph
        hmtx.metrics[name] = extra_hmtx.metrics[name]

    order = base_order + added
    base.setGlyphOrder(order)
    glyf.glyphOrder = order

    extra_map = extra.getBestCmap()
    for table in base["cmap"].tables:
        if not table.isUnicode():
            continue
        for code, name in extra_map.items():
            if code not in table.cmap and (table.format != 4 or code <= 0xFFFF):
                table.cmap[code] = name

    base.save(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    merge(*sys.argv[1:])
