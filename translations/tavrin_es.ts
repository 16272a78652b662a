<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>Anniversary</name>
    <message>
        <source>today</source>
        <translation>hoy</translation>
    </message>
    <message>
        <source>tomorrow</source>
        <translation>mañana</translation>
    </message>
    <message numerus="yes">
        <source>in %n days</source>
        <translation>
            <numerusform>dentro de %n día</numerusform>
            <numerusform>dentro de %n días</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AnniversaryMarks</name>
    <message>
        <source>Anniversary today: 1 year</source>
        <translation>Aniversario hoy: 1 año</translation>
    </message>
    <message numerus="yes">
        <source>Anniversary today: %n years</source>
        <translation>
            <numerusform>Aniversario hoy: %n año</numerusform>
            <numerusform>Aniversario hoy: %n años</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>BlockedStart</name>
    <message>
        <source>%1 on the computer %2</source>
        <translation>%1 en el equipo %2</translation>
    </message>
    <message>
        <source>%1 (process %2)</source>
        <translation>%1 (proceso %2)</translation>
    </message>
    <message>
        <source>Tavrin is already running with %1, but it does not answer.</source>
        <translation>Tavrin ya se está ejecutando con %1, pero no responde.</translation>
    </message>
    <message>
        <source>It is process %1, running since %2.</source>
        <translation>Es el proceso %1, en ejecución desde %2.</translation>
    </message>
    <message>
        <source>The settings file %1 is in use by %2 (process %3) on another computer, %4, since %5. Whether it still runs there cannot be told from here.</source>
        <translation>El archivo de configuración %1 está en uso por %2 (proceso %3) en otro equipo, %4, desde %5. Desde aquí no se puede saber si sigue ejecutándose allí.</translation>
    </message>
    <message>
        <source>The settings file %1 is in use by another program, %2 (process %3), since %4. It does not answer as Tavrin does, so whether it still uses the file cannot be told.</source>
        <translation>El archivo de configuración %1 está en uso por otro programa, %2 (proceso %3), desde %4. No responde como Tavrin, así que no se puede saber si todavía usa el archivo.</translation>
    </message>
    <message>
        <source>Try Again waits a few seconds more for its window to come forward. Quit leaves it as it is: to start Tavrin anew, end the one that runs first.</source>
        <translation>Reintentar espera unos segundos más a que su ventana pase al frente. Salir lo deja como está: para iniciar Tavrin de nuevo, cierre primero el que se está ejecutando.</translation>
    </message>
    <message>
        <source>Two programs on one settings file overwrite each other&apos;s profiles. Take Over only if it no longer runs: this start then keeps the file, and whatever the other has not saved is lost. Quit leaves the file and its lock as they are.</source>
        <translation>Dos programas con un mismo archivo de configuración sobrescriben los perfiles del otro. Elija Tomar el control solo si ya no se está ejecutando: este inicio se queda entonces con el archivo, y se pierde lo que el otro no haya guardado. Salir deja el archivo y su bloqueo como están.</translation>
    </message>
    <message>
        <source>Wait for it to answer, or end it and start Tavrin again.</source>
        <translation>Espere a que responda, o ciérrelo y vuelva a iniciar Tavrin.</translation>
    </message>
    <message>
        <source>If it no longer runs, remove %1 and start Tavrin again; started with a display, Tavrin offers to take the lock over.</source>
        <translation>Si ya no se está ejecutando, elimine %1 y vuelva a iniciar Tavrin; iniciado con una pantalla, Tavrin ofrece tomar el control del bloqueo.</translation>
    </message>
    <message>
        <source>Take the settings file over from %1? If it still runs, both write the file, and the profiles of one of them are lost.</source>
        <translation>¿Tomar el control del archivo de configuración de %1? Si todavía se está ejecutando, ambos escribirán el archivo y se perderán los perfiles de uno de ellos.</translation>
    </message>
    <message>
        <source>The lock cannot be taken over: %1 still holds it.</source>
        <translation>No se puede tomar el control del bloqueo: %1 todavía lo mantiene.</translation>
    </message>
</context>
<context>
    <name>BlockedStartDialog</name>
    <message>
        <source>&amp;Try Again</source>
        <translation>&amp;Reintentar</translation>
    </message>
    <message>
        <source>&amp;Take Over</source>
        <translation>&amp;Tomar el control</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Salir</translation>
    </message>
</context>
<context>
    <name>CalendarExport</name>
    <message>
        <source>Export to Calendar</source>
        <translation>Exportar al calendario</translation>
    </message>
    <message>
        <source>iCalendar files (*.ics)</source>
        <translation>Archivos iCalendar (*.ics)</translation>
    </message>
    <message>
        <source>The calendar could not be written to %1: %2.</source>
        <translation>No se pudo escribir el calendario en %1: %2.</translation>
    </message>
</context>
<context>
    <name>ClosedProfiles</name>
    <message>
        <source>Re&amp;open Closed Tab</source>
        <translation>Rea&amp;brir pestaña cerrada</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Show this help and exit.</source>
        <translation>Muestra esta ayuda y termina.</translation>
    </message>
    <message>
        <source>Show the version and exit.</source>
        <translation>Muestra la versión y termina.</translation>
    </message>
    <message>
        <source>Shows the time between two dates seven ways at once, one profile per tab.</source>
        <translation>Muestra el tiempo entre dos fechas de siete maneras a la vez, un perfil por pestaña.</translation>
    </message>
    <message>
        <source>Print the report of every saved profile, counted to today, and exit.</source>
        <translation>Muestra el informe de cada perfil guardado, contado hasta hoy, y termina.</translation>
    </message>
    <message>
        <source>Print the time from START to END, the date given after it, or to today when there is none, and exit. Dates are written YYYY-MM-DD.</source>
        <translation>Muestra el tiempo desde INICIO hasta FIN, la fecha dada a continuación, o hasta hoy si no hay ninguna, y termina. Las fechas se escriben AAAA-MM-DD.</translation>
    </message>
    <message>
        <source>START</source>
        <translation>INICIO</translation>
    </message>
    <message>
        <source>--between takes at most two dates.</source>
        <translation>--between admite como mucho dos fechas.</translation>
    </message>
    <message>
        <source>the profiles could not be read from %1: %2.</source>
        <translation>no se pudieron leer los perfiles de %1: %2.</translation>
    </message>
    <message>
        <source>no profiles are saved in %1.</source>
        <translation>no hay perfiles guardados en %1.</translation>
    </message>
    <message>
        <source>“%1” is not a date of the form YYYY-MM-DD.</source>
        <translation>«%1» no es una fecha de la forma AAAA-MM-DD.</translation>
    </message>
    <message>
        <source>the end date %1 lies before the start date %2.</source>
        <translation>la fecha final %1 es anterior a la fecha de inicio %2.</translation>
    </message>
    <message>
        <source>Print the saved profiles whose next anniversary falls within DAYS days, the number given after it (30 when there is none), soonest first, and exit.</source>
        <translation>Muestra los perfiles guardados cuyo próximo aniversario cae dentro de DÍAS días, el número dado a continuación (30 si no hay ninguno), el más cercano primero, y termina.</translation>
    </message>
    <message>
        <source>Print the saved profiles as an iCalendar file, each an all-day event on its anniversary every year, and exit.</source>
        <translation>Muestra los perfiles guardados como un archivo iCalendar, cada uno un evento de todo el día en su aniversario cada año, y termina.</translation>
    </message>
    <message>
        <source>%1 and %2 cannot be given together.</source>
        <translation>%1 y %2 no pueden darse juntas.</translation>
    </message>
    <message>
        <source>--upcoming takes at most one number of days.</source>
        <translation>--upcoming admite como mucho un número de días.</translation>
    </message>
    <message>
        <source>--calendar takes no value.</source>
        <translation>--calendar no admite ningún valor.</translation>
    </message>
    <message>
        <source>“%1” is not a whole number of days from 0 to %2.</source>
        <translation>«%1» no es un número entero de días de 0 a %2.</translation>
    </message>
    <message>
        <source>%1 lies outside the dates Tavrin counts, from %2 to %3.</source>
        <translation>%1 queda fuera de las fechas que cuenta Tavrin, de %2 a %3.</translation>
    </message>
</context>
<context>
    <name>ConsoleCompanion</name>
    <message>
        <source>%1 could not be started: %2.</source>
        <translation>no se pudo iniciar %1: %2.</translation>
    </message>
</context>
<context>
    <name>DateEdit</name>
    <message>
        <source>Dates from %1 to %2, such as %3, %4 or %5. Two-digit years are %6 to %7.</source>
        <translation>Fechas del %1 al %2, como %3, %4 o %5. Los años de dos cifras son de %6 a %7.</translation>
    </message>
    <message>
        <source>Not accepted: the date stays %1.</source>
        <translation>No aceptada: la fecha sigue siendo %1.</translation>
    </message>
    <message>
        <source>Not a date</source>
        <translation>No es una fecha</translation>
    </message>
</context>
<context>
    <name>EditableTabWidget</name>
    <message>
        <source>Tab title</source>
        <translation>Título de la pestaña</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>Cambiar &amp;nombre</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Cerrar</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuevo</translation>
    </message>
    <message>
        <source>Create new tab</source>
        <translation>Crear pestaña nueva</translation>
    </message>
    <message>
        <source>New profile</source>
        <translation>Nuevo perfil</translation>
    </message>
    <message>
        <source>About %1</source>
        <translation>Acerca de %1</translation>
    </message>
    <message>
        <source>Tavrin holds at most %1 profiles: close one to make room for a new one.</source>
        <translation>Tavrin admite como máximo %1 perfiles: cierre uno para dejar sitio a uno nuevo.</translation>
    </message>
    <message>
        <source>Tavrin uses the Qt toolkit, version %1, under the GNU Lesser General Public License, version 3.</source>
        <translation>Tavrin usa la biblioteca Qt, versión %1, bajo la Licencia Pública General Reducida de GNU, versión 3.</translation>
    </message>
    <message>
        <source>Its licences are in the folder &lt;a href=&quot;%1&quot;&gt;licenses&lt;/a&gt;.</source>
        <translation>Sus licencias están en la carpeta &lt;a href=&quot;%1&quot;&gt;licenses&lt;/a&gt;.</translation>
    </message>
    <message>
        <source>About &amp;Qt</source>
        <translation>Acerca de &amp;Qt</translation>
    </message>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Reintentar</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Versión %1</translation>
    </message>
    <message>
        <source>All rights reserved.</source>
        <translation>Todos los derechos reservados.</translation>
    </message>
</context>
<context>
    <name>ProfileListButton</name>
    <message>
        <source>All profiles</source>
        <translation>Todos los perfiles</translation>
    </message>
    <message>
        <source>List all profiles</source>
        <translation>Lista de todos los perfiles</translation>
    </message>
    <message>
        <source>Export to Calendar…</source>
        <translation>Exportar al calendario…</translation>
    </message>
    <message>
        <source>Coming up</source>
        <translation>Próximamente</translation>
    </message>
</context>
<context>
    <name>ProfileListPopup</name>
    <message>
        <source>All profiles</source>
        <translation>Todos los perfiles</translation>
    </message>
    <message>
        <source>Search profiles</source>
        <translation>Buscar perfiles</translation>
    </message>
    <message>
        <source>Profiles</source>
        <translation>Perfiles</translation>
    </message>
    <message>
        <source>No profile matches</source>
        <translation>Ningún perfil coincide</translation>
    </message>
</context>
<context>
    <name>ReportPane</name>
    <message>
        <source>Co&amp;py Report</source>
        <translation>Copiar el &amp;informe</translation>
    </message>
</context>
<context>
    <name>RetrySaveDialog</name>
    <message>
        <source>&amp;Retry</source>
        <translation>&amp;Reintentar</translation>
    </message>
    <message>
        <source>Mend the cause and choose Retry. Close Without Saving loses the changes that could not be saved; Cancel keeps the window open.</source>
        <translation>Corrija la causa y elija Reintentar. Cerrar sin guardar pierde los cambios que no se pudieron guardar; Cancelar deja la ventana abierta.</translation>
    </message>
    <message>
        <source>Close &amp;Without Saving</source>
        <translation>Cerrar &amp;sin guardar</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Cancelar</translation>
    </message>
</context>
<context>
    <name>SaveReport</name>
    <message>
        <source>The profiles could not be saved to %1: %2.</source>
        <translation>No se pudieron guardar los perfiles en %1: %2.</translation>
    </message>
    <message>
        <source>“%1” is a file, not a folder</source>
        <translation>«%1» es un archivo, no una carpeta</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>no se pudo escribir el archivo</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permiso denegado</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>el disco está lleno</translation>
    </message>
    <message>
        <source>the file system is read-only</source>
        <translation>el sistema de archivos es de solo lectura</translation>
    </message>
    <message>
        <source>Windows error %1</source>
        <translation>error de Windows %1</translation>
    </message>
    <message>
        <source>another program has the file open</source>
        <translation>otro programa tiene el archivo abierto</translation>
    </message>
    <message>
        <source>the path is too long</source>
        <translation>la ruta es demasiado larga</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es una carpeta, no un archivo</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>A later start of Tavrin cannot bring this window forward, as %1 cannot be used: %2.</source>
        <translation>Un inicio posterior de Tavrin no podrá traer esta ventana al frente, ya que %1 no se puede usar: %2.</translation>
    </message>
</context>
<context>
    <name>TavrinWidget</name>
    <message>
        <source>Initial date:</source>
        <translation>Fecha inicial:</translation>
    </message>
    <message>
        <source>End date:</source>
        <translation>Fecha final:</translation>
    </message>
    <message>
        <source>%1 years %2 months %3 days</source>
        <translation>%1 años %2 meses %3 días</translation>
    </message>
    <message>
        <source>%1 months %2 days</source>
        <translation>%1 meses %2 días</translation>
    </message>
    <message>
        <source>%1 weeks %2 days</source>
        <translation>%1 semanas %2 días</translation>
    </message>
    <message>
        <source>%1 days</source>
        <translation>%1 días</translation>
    </message>
    <message>
        <source>%1 hours</source>
        <translation>%1 horas</translation>
    </message>
    <message>
        <source>%1 minutes</source>
        <translation>%1 minutos</translation>
    </message>
    <message>
        <source>%1 seconds</source>
        <translation>%1 segundos</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>the end date should be greater than the initial date</source>
        <translation>la fecha final debe ser mayor que la fecha inicial</translation>
    </message>
    <message>
        <source>Age</source>
        <translation>Edad</translation>
    </message>
    <message>
        <source>%1 until next birthday/anniversary</source>
        <translation>%1 hasta el próximo cumpleaños o aniversario</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Informe</translation>
    </message>
</context>
<context>
    <name>UpcomingText</name>
    <message>
        <source>%1 (%2 years)</source>
        <translation>%1 (%2 años)</translation>
    </message>
</context>
</TS>
