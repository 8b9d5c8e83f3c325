"""Copies a font of a Debian font package, and the package's copyright file (which holds the full
licence text), under the names the program opens: data/common/fonts/<name>.ttf and
data/common/fonts/<name>-LICENSE.txt."""
import os
import sys

from common.generator_cli import output_path, parse_out_root


def install_font(doc, font, package, name):
    args = parse_out_root(doc)
    outputs = {font: f"data/common/fonts/{name}.ttf",
               f"/usr/share/doc/{package}/copyright": f"data/common/fonts/{name}-LICENSE.txt"}
    for source, target in outputs.items():
        if not os.path.isfile(source):
            sys.exit(f"{source} is missing: install {package} (scripts/install-deps.sh)")
        with open(source, "rb") as stream:
            data = stream.read()
        with open(output_path(args.out, target), "wb") as out:
            out.write(data)
