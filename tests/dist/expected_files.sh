# What an install with the prefix /usr puts down, relative to the root; shared
# by check_install.sh and check_package.sh. Sourced, not run.
EXPECTED_FILES=(
    usr/bin/vantorel
    usr/bin/vantorel-cli
    usr/share/man/man1/vantorel-cli.1.gz
    usr/share/bash-completion/completions/vantorel-cli
    usr/share/applications/org.vantorel.Vantorel.desktop
    usr/share/icons/hicolor/32x32/apps/org.vantorel.Vantorel.png
    usr/share/icons/hicolor/scalable/apps/org.vantorel.Vantorel.svg
    usr/share/metainfo/org.vantorel.Vantorel.metainfo.xml
    usr/share/doc/vantorel/copyright
)
