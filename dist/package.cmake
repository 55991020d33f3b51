# Debian package: `make package` (cpack -G DEB) in the Release build.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolinmesko)
set(CPACK_PACKAGE_VENDOR Tarvolinmesko)
set(CPACK_PACKAGE_CONTACT "Tarvolinmesko <tarvolinmesko@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "E-Rechnung Viewer: elektronische Rechnungen (UBL, CII) ansehen und drucken")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Zeigt UBL- und CII-Rechnungen in einem Fenster je Rechnung und druckt sie\nüber eine Druckansicht oder als PDF; dazu das Befehlszeilenprogramm\ntarvolinmesko-cli.")
# Libraries from dpkg-shlibdeps; what it cannot see: Qt's platform plugins
# (the window on X11/Wayland), its SVG plugins (the program's icon), the
# metric-compatible Arial replacement and the German country and currency names.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, fonts-liberation, iso-codes")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, xdg-utils, shared-mime-info, hicolor-icon-theme")
include(CPack)
