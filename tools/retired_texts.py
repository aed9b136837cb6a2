#!/usr/bin/env python3
"""Lists the built-in texts an earlier catalogue wrote into businesses and this one rewords.

Usage: tools/retired_texts.py OLD_CATALOGUE NEW_CATALOGUE > src/base/localization/retired_texts.json

Seeding wrote each language's own text, else the English text, else the key. Every such text that
the new catalogue words differently becomes a former text, so rows that still hold it are brought
up to date while rows a user edited are left alone. Keeps the lines already in the output file
when given with --keep, so texts of releases before the old catalogue are not forgotten.
"""
import json
import sys


def seed_texts(catalogue):
    texts = {}
    for key, en, ps, fa in catalogue:
        if key in texts:
            continue
        english = en or key
        texts[key] = {"en": english, "ps": ps or english, "fa": fa or english}
    return texts


def main(argv):
    keep = []
    if argv and argv[0] == "--keep":
        with open(argv[1], encoding="utf-8") as f:
            keep = [tuple(row) for row in json.load(f)]
        argv = argv[2:]
    old_path, new_path = argv
    with open(old_path, encoding="utf-8") as f:
        old = seed_texts(json.load(f))
    with open(new_path, encoding="utf-8") as f:
        new_catalogue = json.load(f)
    new = seed_texts(new_catalogue)

    rows = list(keep)
    seen = set(rows)
    for key, _, _, _ in new_catalogue:
        if key not in old:
            continue
        for language in ("en", "ps", "fa"):
            row = (language, key, old[key][language])
            if row[2] != new[key][language] and row not in seen:
                seen.add(row)
                rows.append(row)
    sys.stdout.write("[\n" + ",\n".join(json.dumps(list(r), ensure_ascii=False) for r in rows) + "\n]\n")


if __name__ == "__main__":
    main(sys.argv[1:])
