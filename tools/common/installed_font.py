"""Copies a font of a Debian font package, and the package's copyright file, under the names the
program opens: data/common/fonts/<name>.ttf and data/common/fonts/<name>-LICENSE.txt. Where the
copyright file only points to a licence that Debian keeps in /usr/share/common-licenses, that
licence's full text is appended to it, so the file beside the font always holds the whole licence."""
import os
import sys

from common.generator_cli import output_path, parse_out_root


def read_installed(path, package):
    if not os.path.isfile(path):
        sys.exit(f"{path} is missing: install {package} (scripts/install-deps.sh)")
    with open(path, "rb") as stream:
        return stream.read()


def install_font(doc, font, package, name, common_licence=None):
    args = parse_out_root(doc)
    licence = read_installed(f"/usr/share/doc/{package}/copyright", package)
    if common_licence is not None:
        licence += b"\n" + read_installed(f"/usr/share/common-licenses/{common_licence}", "base-files")
    outputs = {f"data/common/fonts/{name}.ttf": read_installed(font, package),
               f"data/common/fonts/{name}-LICENSE.txt": licence}
    for target, data in outputs.items():
        with open(output_path(args.out, target), "wb") as out:
            out.write(data)
