#pragma once

class QString;
class QTranslator;

// Where the toolkit's own catalog is looked for first: relative, so against the working
// directory; then the folder of that name beside the executable.
QString translationsPath();

// Loads the program's embedded catalog and the toolkit's catalog for a locale name such as
// "es_MX". A name with a territory falls back to the catalog of its language; a language
// without a catalog leaves the translator empty and the texts in English. The toolkit's
// catalog, that of its base module (qtbase_), comes from translationsPath() in the working
// directory or beside the executable when there is one there, and otherwise from the toolkit's
// installed translations, where an installed program finds it.
void loadTranslators(const QString &localeName, QTranslator &program, QTranslator &toolkit);

// Loads both catalogs for the system locale and installs them in the application, program's
// first; the translators must outlive their use.
void installTranslators(QTranslator &program, QTranslator &toolkit);
