"""The package's version and metadata: one version, the project's, from CMakeLists.txt."""
import pathlib
import re
import sys

import quorvane

ROOT = pathlib.Path(__file__).resolve().parents[2]


def project_version():
    text = (ROOT / "CMakeLists.txt").read_text(encoding="utf-8")
    return re.search(r"project\(quorvane VERSION ([0-9.]+)", text).group(1)


def test_version_is_the_projects():
    assert quorvane.__version__ == project_version()


def test_the_build_backend_writes_the_metadata_of_that_version(tmp_path):
    sys.path.insert(0, str(ROOT / "hosts" / "python" / "build_backend"))
    try:
        import quorvane_build
    finally:
        sys.path.pop(0)
    info = quorvane_build.prepare_metadata_for_build_wheel(str(tmp_path))
    assert info == "quorvane-%s.dist-info" % project_version()
    metadata = (tmp_path / info / "METADATA").read_text(encoding="utf-8").splitlines()
    assert "Name: quorvane" in metadata and "Version: " + project_version() in metadata
    assert "Requires-Python: >=3.9" in metadata
    tag = "cp%d%d" % sys.version_info[:2]  # for the interpreter that builds it
    assert "Tag: %s-%s%s-" % (tag, tag, sys.abiflags) in (tmp_path / info / "WHEEL").read_text()
