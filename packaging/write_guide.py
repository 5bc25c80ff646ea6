"""Writes the guide for Excel users from its template, on standard output.

    write_guide.py TEMPLATE VERSION FILES

FILES holds 32-bit/ and 64-bit/quorlin.xll, as shipped (signed, when they
are). From the environment: QUORLIN_SIGNED (non-empty when the files are
signed), QUORLIN_SIGNER (the signer's name, may be empty), QUORLIN_SUPPORT_LINK
(a checked web address or mailto: link, may be empty). Every text from outside
is escaped for HTML; nothing is substituted twice.
"""

import hashlib
import html
import os
import re
import sys


def sha256(path):
    with open(path, "rb") as file:
        return hashlib.sha256(file.read()).hexdigest()


def main():
    template, version, files = sys.argv[1], sys.argv[2], sys.argv[3]
    signed = bool(os.environ.get("QUORLIN_SIGNED"))
    signer = os.environ.get("QUORLIN_SIGNER", "").strip()
    link = os.environ.get("QUORLIN_SUPPORT_LINK", "").strip()

    who = (html.escape(signer) if signer else
           "the publisher named in each file's Properties ▸ Digital Signatures")
    if link:
        shown = link[len("mailto:"):] if link.startswith("mailto:") else link
        contact = f'<a href="{html.escape(link)}">{html.escape(shown)}</a>'
        report = f"tell us at {contact}"
    else:
        contact = "whoever gave you this file"
        report = "tell whoever gave you this file"
    values = {
        "VERSION": html.escape(version),
        "SIGNATURE": (f"The add-in files, the installer and its uninstaller are signed with "
                      f"Authenticode by {who}." if signed else "These files are not signed."),
        # Under "Require Application Add-ins to be signed by Trusted Publisher"
        # only a signed build whose publisher IT trusts loads: nothing else.
        "TRUST": ("Under it, only a signed build whose publisher your IT department trusts "
                  "loads: ask them to add the publisher that signed these files (see the "
                  "file's Properties ▸ Digital Signatures) as a Trusted Publisher."
                  if signed else
                  "Under it, only a signed build whose publisher your IT department trusts "
                  "loads, and these files are not signed: ask for a signed build."),
        "SMARTSCREEN": (f"It names the publisher, {who}: check that it is the one you expect."
                        if signed else
                        "This build is not signed, so SmartScreen shows “Unknown publisher”, "
                        "and there is no publisher to check."),
        "SIGNER": (f"The files are signed with Authenticode by {who}." if signed else
                   "The files are not signed."),
        "REPORT": report,
        "CONTACT": contact,
        "SHA256_32": sha256(os.path.join(files, "32-bit", "quorlin.xll")),
        "SHA256_64": sha256(os.path.join(files, "64-bit", "quorlin.xll")),
    }
    with open(template, encoding="utf-8") as file:
        text = file.read()
    # One pass: a value that holds "@NAME@" is never read as a placeholder.
    out = re.sub(r"@([A-Z0-9_]+)@", lambda m: values[m.group(1)], text)
    sys.stdout.write(out)


if __name__ == "__main__":
    main()
