"""The command line every content generator shares: --out ROOT, files written below ROOT/data/..."""
import argparse
import os


def parse_out_root(description, extra=None):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--out", required=True, help="root folder; files go to ROOT/data/...")
    if extra:
        extra(parser)
    return parser.parse_args()


def output_path(root, relative):
    """The absolute path of a data-relative output, with its folder created."""
    path = os.path.join(root, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path
