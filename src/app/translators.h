#pragma once

class QString;
class QTranslator;

// Where the toolkit's own catalog is looked for: relative, so against the working directory.
QString translationsPath();

// Loads the program's embedded catalog and the toolkit's catalog for a locale name such as
// "es_MX". A name with a territory falls back to the catalog of its language; a language
// without a catalog leaves the translator empty and the texts in English.
void loadTranslators(const QString &localeName, QTranslator &program, QTranslator &toolkit);
