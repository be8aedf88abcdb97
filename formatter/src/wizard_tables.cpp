// The wizard clean-up's tables, byte for byte as the generated files hold them (the source is
// UTF-8, the literals compile to code page 1252). A test checks their counts and bytes.
#include "wizard_tables.h"

const char* const PaintBodyPatterns[] = {
    "{",
    "if\\.(IsIconic())",
    "{",
    "CPaintDC\\.dc(this);\\.*",
    "SendMessage\\.(\\.WM_ICONERASEBKGND,\\.(WPARAM)\\.dc.GetSafeHdc()\\.,\\.0\\.);",
    "int\\_cxIcon\\.=\\.GetSystemMetrics\\.(\\.SM_CXICON\\.);",
    "int\\_cyIcon\\.=\\.GetSystemMetrics\\.(\\.SM_CYICON\\.);",
    "CRect\\_rect;",
    "GetClientRect(\\.&rect\\.);",
    "int\\_x\\.=\\.(\\.rect.Width\\.()\\.-\\.cxIcon\\.+\\.1)\\./\\.2;",
    "int\\_y\\.=\\.(\\.rect.Height\\.()\\.-\\.cyIcon\\.+\\.1)\\./\\.2;",
    "dc.DrawIcon(x,\\.y,\\.m_hIcon\\.);",
    "}",
    "$2 else",
    "§2 else\\.{",
    "{",
    "CDialog::OnPaint();",
    "}",
    "}",
    nullptr,
};

const char* const PaintBodyTemplate[] = {
    "// Symbol in Client-Rechteck zentrieren",
    "// Symbol zeichnen",
    "{",
    "int \tiIconX;",
    "int \tiIconY;",
    "CRect\tsRect;",
    "int \tiPosX;",
    "int \tiPosY;",
    "",
    "",
    "\tif(IsIconic())",
    "\t\t{",
    "\t\tCPaintDC\tsDc(this);",
    "",
    "\t\tSendMessage(WM_ICONERASEBKGND,(WPARAM)sDc.GetSafeHdc(),0);",
    "",
    "\t\tiIconX = GetSystemMetrics(SM_CXICON);",
    "\t\tiIconY = GetSystemMetrics(SM_CYICON);",
    "\t\t",
    "\t\tGetClientRect(&sRect);",
    "\t\t",
    "\t\tiPosX  = (sRect.Width ()-iIconX+1)/2;\t\t\t\t\t\t°00000°",
    "\t\tiPosY  = (sRect.Height()-iIconY+1)/2;",
    "",
    "\t\tsDc.DrawIcon(iPosX,iPosY,m_hIcon);\t\t\t\t\t\t\t°00001°",
    "\t\t}",
    "\telse{",
    "\t\tCDialog::OnPaint();",
    "\t\t}",
    "",
    "}",
    nullptr,
};

const char* const AboutMapPatterns[] = {
    "END_MESSAGE_MAP\\.()",
    nullptr,
};

const char* const AboutClassPatterns[] = {
    "{",
    "public:",
    "CAboutDlg\\.();",
    "enum\\.{\\.IDD\\.=\\.IDD_ABOUTBOX\\.}\\.;",
    "protected:",
    "virtual\\_void\\_DoDataExchange(CDataExchange*\\.pDX\\.);\\.*",
    "protected:",
    "DECLARE_MESSAGE_MAP\\.()",
    "};",
    "CAboutDlg\\.::\\.CAboutDlg()\\.:\\.CDialog(CAboutDlg::IDD)",
    "{",
    "}",
    "void CAboutDlg\\.::\\.DoDataExchange(\\.CDataExchange\\.*\\.pDX\\.)",
    "{",
    "CDialog\\.::\\.DoDataExchange(\\.pDX\\.)\\.;",
    "}",
    nullptr,
};

const char* const AboutCallPatternsA[] = {
    "{",
    "CAboutDlg\\_dlgAbout\\.;",
    "dlgAbout\\..\\.DoModal\\.()\\.;",
    "}",
    nullptr,
};

const char* const AboutCallPatternsB[] = {
    "{",
    "CAboutDlg\\_aboutDlg\\.;",
    "aboutDlg\\..\\.DoModal\\.()\\.;",
    "}",
    nullptr,
};

const char* const AboutCallTemplateA[] = {
    "\t\t{",
    "\t\tCDialog sDlg(IDD_ABOUTBOX);",
    "\t\tsDlg.DoModal();",
    "\t\t}",
    nullptr,
};

const char* const AboutCallTemplateB[] = {
    "{",
    "\tCDialog sDlg(IDD_ABOUTBOX);",
    "",
    "\tsDlg.DoModal();",
    "",
    "}",
    nullptr,
};

const WizardReplacement WizardReplacements[] = {
    {"CDC *pDC", "CDC *pDC"},
    {"CDataExchange *pDX", "CDataExchange *pDX"},
    {"CPrintInfo* pInfo", "CPrintInfo *pInfo"},
    {"(CREATESTRUCT& cs);", "(CREATESTRUCT &sCreate);"},
    {"(CDumpContext& dc) const;", "(CDumpContext &sDc) const;"},
    {"(CArchive& ar);", "(CArchive &sArchive);"},
    {"(LPCREATESTRUCT lpCreateStruct);", "(LPCREATESTRUCT pCreateStruct);"},
    {"(CDC * /*pDC*/,", "(CDC *pDC,"},
    {",CPrintInfo * /*pInfo*/)", ",CPrintInfo *pInfo)"},
    {"#include\t\"Resource.h\"", "#include\t\"Resource.h\""},
    {"pParent $", "\x01" "/*=NULL*/"},
    {nullptr, nullptr},
};

const char* const WizardCommentRows[] = {
    "// Nur aus Serialisierung erzeugen",  // 0
    "// überladen zum Zeichnen dieser Ansicht",  // 1
    "// Testversion in \\w.cpp",  // 2
    "// Die endgültige (nicht zur Fehlersuche kompilierte) Version ist Inline",  // 3
    "// Testversion in \\w.cpp",  // 4
    "// Eingebundene Elemente der Steuerleiste",  // 5
    "// Geben Sie TRUE zurück, außer ein Steuerelement soll den Fokus erhalten",  // 6
    "// Großes Symbol verwenden",  // 7
    "// Kleines Symbol verwenden",  // 8
    "// Standard-Konstruktor",  // 9
    "// Diese Funktion bei Verwendung von MFC in gemeinsam genutzten DLLs aufrufen",  // 10
    "// Diese Funktion bei statischen MFC-Anbindungen aufrufen",  // 11
    "// Standard INI-Dateioptionen laden (einschließlich MRU)",  // 12
    "// Call this when using MFC in a shared DLL",  // 13
    "// Call this when linking to MFC statically",  // 14
    "// Benutzerspezifischer MDI-Child-Rahmen",  // 15
    "// main symbols",  // 16
    "// Hauptsymbole",  // 17
    "// DDX/DDV support",  // 18
    "// DDX/DDV-Unterstützung",  // 19
    "// return TRUE  unless you set the focus to a control",  // 20
    "// standard constructor",  // 21
    "// Set small icon",  // 22
    "// Set big icon",  // 23
    "// Hauptsymbole",  // 24
    "// TODO:",  // 25
    "// Microsoft Visual C++ fügt",  // 26
    "// Generierte Nachrichtenzuordnungsfunktionen",  // 27
    "// ClassWizard generated virtual function overrides",  // 28
    "// CChildFrame Nachrichten-Handler",  // 29
    "// \\w-Nachrichtenbehandlungsroutinen",  // 30
    "// CChildFrame Diagnose",  // 31
    "//  CChildFrame Konstruktion/Destruktion",  // 32
    "// CChildFrame",  // 33
    "// Microsoft Visual C++ will insert",  // 34
    "// Vom Klassen-Assistenten generierte",  // 35
    "// Vom Klassen-Assistenten generierte virtuelle Funktionsüberschreibungen",  // 36
    "// ZU ERLEDIGEN: Hier Code zur Konstruktion einfügen,",  // 37
    "// Microsoft Visual C++ fügt unmittelbar vor der vorhergehenden Zeile zusätzliche Deklarationen ein.",  // 38
    "// Microsoft Developer Studio fügt zusätzliche Deklarationen unmittelbar vor der vorhergehenden Zeile ein",  // 39
    "// Note that LoadIcon does not require a subsequent DestroyIcon in Win32",  // 40
    "// Vom Klassenassistenten generierte Überladungen virtueller Funktionen",  // 41
    "// Generierte Message-Map-Funktionen",  // 42
    "// Standard-Druckbefehl \"Seite einrichten\"",  // 43
    "// Dateibasierte Standard-Dokumentbefehle",  // 44
    "// Standard-Druckbefehle",  // 45
    "// Dialogfelddaten",  // 46
    "// Konstruktion",  // 47
    "// ZU ERLEDIGEN: Hier Code zur Konstruktion einfügen",  // 48
    "// Alle wichtigen Initialisierungen in InitInstance platzieren",  // 49
    "// Das einzige CQuillomarkApp-Objekt",  // 50
    "// Standardinitialisierung",  // 51
    "// Wenn Sie diese Funktionen nicht nutzen und die Größe Ihrer fertigen",  // 52
    "//\tausführbaren Datei reduzieren wollen, sollten Sie die nachfolgenden",  // 53
    "//\tspezifischen Initialisierungsroutinen, die Sie nicht benötigen, entfernen.",  // 54
    "// ZU ERLEDIGEN: Fügen Sie hier Code ein, um ein Schließen des",  // 55
    "//\tDialogfelds über OK zu steuern",  // 56
    "// ZU ERLEDIGEN: Fügen Sie hier Code ein, um ein Schließen des",  // 57
    "//\tDialogfelds über \"Abbrechen\" zu steuern",  // 58
    "// Da das Dialogfeld geschlossen wurde, FALSE zurückliefern, so dass wir die",  // 59
    "//\tAnwendung verlassen, anstatt das Nachrichtensystem der Anwendung zu starten.",  // 60
    "// Implementierung",  // 61
    "// Der Klassen-Assistent generiert virtuelle Funktionsüberschreibungen",  // 62
    "// HINWEIS - Der Klassen-Assistent fügt hier Datenelemente ein.",  // 63
    "// HINWEIS: Der Klassen-Assistent fügt hier Member-Funktionen ein",  // 64
    "// HINWEIS: Der Klassen-Assistent fügt hier Datenelemente ein",  // 65
    "// HINWEIS: Der Klassen-Assistent fügt hier Zuordnungsmakros für Nachrichten ein",  // 66
    "// HINWEIS: Der Klassen-Assistent fügt hier Elementinitialisierung ein",  // 67
    "// HINWEIS: Der Klassen-Assistent fügt hier DDX- und DDV-Aufrufe ein",  // 68
    "// HINWEIS: Der Klassenassistent fügt hier Member-Initialisierung ein",  // 69
    "// HINWEIS: Der Klassenassistent fügt an dieser Stelle DDX- und DDV-Aufrufe ein",  // 70
    "// HINWEIS: Der Klassen-Assistent fügt hier Zuordnungsmakros für Nachrichten ein",  // 71
    "// Behandlungsroutinen für Nachrichten CMyDialog",  // 72
    "//\t  Innerhalb dieser generierten Quellcodeabschnitte NICHTS BEARBEITEN!",  // 73
    "// Generated message map functions",  // 74
    "// ClassWizard generated virtual function",  // 75
    "// NOTE: the ClassWizard will",  // 76
    "// HINWEIS: der Klassenassistent fügt an dieser Stelle Datenelemente (Members) ein",  // 77
    "// stdafx.h : Include-Datei für Standard-System-Include-Dateien,",  // 78
    "//\toder projektspezifische Include-Dateien, die häufig benutzt, aber",  // 79
    "// stdafx.cpp : Quelltextdatei, die nur die Standard-Includes einbindet",  // 80
    "//\tstdafx.obj enthält die vorcompilierte Typinformation",  // 81
    "// Überschreibungen",  // 82
    "// Hinzufügen des Menübefehls \"Info...\" zum Systemmenü.",  // 83
    "// IDM_ABOUTBOX muss sich im Bereich der Systembefehle befinden.",  // 84
    "// Symbol für dieses Dialogfeld festlegen. Wird automatisch erledigt",  // 85
    "//\twenn das Hauptfenster der Anwendung kein Dialogfeld ist",  // 86
    "// HINWEIS - An dieser Stelle werden Member-Funktionen vom Klassen-Assistenten eingefügt und entfernt.",  // 87
    "//\t  Innerhalb dieser generierten Quelltextabschnitte NICHTS VERÄNDERN!",  // 88
    "// ZU ERLEDIGEN: Hier zusätzliche Initialisierung einfügen",  // 89
    "// ZU ERLEDIGEN: Fügen Sie hier den Code ein.",  // 90
    "// ZU ERLEDIGEN: Verweisen Sie hier auf zusätzliche Header-Dateien, die Ihr Programm benötigt",  // 91
    "// ZU ERLEDIGEN: Verweis auf alle zusätzlichen Header-Dateien, die Sie in STDAFX.H",  // 92
    "// ZU ERLEDIGEN: Ändern Sie hier die Fensterklasse oder das Erscheinungsbild, indem Sie",  // 93
    "// ZU ERLEDIGEN: Löschen Sie diese drei Zeilen, wenn Sie nicht wollen, dass die Symbolleiste",  // 94
    "// ZU ERLEDIGEN: Hier Code zur Member-Initialisierung einfügen",  // 95
    "// und nicht in dieser Datei benötigen",  // 96
    "// Überladungen",  // 97
    "// EXCEPTION: OCX-Eigenschaftenseiten sollten FALSE zurückgeben",  // 98
    "// CMainFrame Nachrichten-Handler",  // 99
    "// CMainFrame Diagnose",  // 100
    "//\tCREATESTRUCT cs modifizieren.",  // 101
    "//\tandockbar ist.",  // 102
    "// MainFrm.cpp : Implementierung der Klasse CMainFrame",  // 103
    "// MainFrm.h : Schnittstelle der Klasse CMainFrame",  // 104
    "// Operationen",  // 105
    "// Attribute",  // 106
    "// Das einzige \\w-Objekt",  // 107
    "// Siehe \\w.cpp für die Implementierung dieser Klasse",  // 108
    "// Überladungen für virtuelle Funktionen, die vom Anwendungs-Assistenten erzeugt wurden",  // 109
    "// HINWEIS: Der Klassen-Assistent fügt hier Zuordnungsmakros für Nachrichten ein",  // 110
    "// Ändern des Registrierungsschlüssels, unter dem unsere Einstellungen gespeichert sind.",  // 111
    "// ZU ERLEDIGEN: Sie sollten dieser Zeichenfolge einen geeigneten Inhalt geben",  // 112
    "// wie z.B. den Namen Ihrer Firma oder Organisation.",  // 113
    "// Dokumentvorlagen der Anwendung registrieren. Dokumentvorlagen",  // 114
    "//\tdienen als Verbindung zwischen Dokumenten, Rahmenfenstern und Ansichten.",  // 115
    "// Keine Nachrichten-Handler",  // 116
    "// Standardvorbereitung",  // 117
    "// ZU ERLEDIGEN: Hier Code für One-Time-Konstruktion einfügen",  // 118
    "// ZU ERLEDIGEN: Hier Code zur Reinitialisierung einfügen",  // 119
    "// (SDI-Dokumente verwenden dieses Dokument)",  // 120
    "// ZU ERLEDIGEN: Hier Code zum Speichern einfügen",  // 121
    "// ZU ERLEDIGEN: Hier Code zum Laden einfügen",  // 122
    "// ZU ERLEDIGEN: Ändern Sie hier die Fensterklasse oder das Erscheinungsbild, indem Sie",  // 123
    "//\tCREATESTRUCT cs modifizieren.",  // 124
    "// ZU ERLEDIGEN: Hier Code zum Zeichnen der ursprünglichen Daten hinzufügen",  // 125
    "// ZU ERLEDIGEN: Zusätzliche Initialisierung vor dem Drucken hier einfügen",  // 126
    "// ZU ERLEDIGEN: Hier Bereinigungsarbeiten nach dem Drucken einfügen",  // 127
    "// Dateibasierte Standard-Dokumentbefehle",  // 128
    "// Standard-Druckbefehl \"Seite einrichten\"",  // 129
    "// CAboutDlg-Dialogfeld für Anwendungsbefehl \"Info\"",  // 130
    "// The one and only \\w object",  // 131
    "// Place all significant initialization in InitInstance",  // 132
    "//  CChildFrame construction/destruction",  // 133
    "// NOTE - the ClassWizard will add and remove member functions here.",  // 134
    "//\t  DO NOT EDIT what you see in these blocks of generated code !",  // 135
    "// Add \"About...\" menu item to system menu.",  // 136
    "// IDM_ABOUTBOX must be in the system command range.",  // 137
    "// Set the icon for this dialog.  The framework does this automatically",  // 138
    "//          when the application's main window is not a dialog",  // 139
    "// Standard initialization",  // 140
    "// If you are not using these features and wish to reduce the size",  // 141
    "//          of your final executable, you should remove from the following",  // 142
    "//          the specific initialization routines you do not need.",  // 143
    "// Since the dialog has been closed, return FALSE so that we exit the",  // 144
    "//          application, rather than start the application's message pump.mfg DI Jorun Halvik",  // 145
    "// \\w.\\w : Defines the class behaviors for the application.",  // 146
    "// See MyApp.cpp for the implementation of this class",  // 147
    "//\tthe specific initialization routines you do not need.",  // 148
    "// Microsoft Visual C++ will insert additional declarations immediately before the previous line.",  // 149
    "// NOTE: the ClassWizard will add DDX and DDV calls here",  // 150
    "//\twhen the application's main window is not a dialog",  // 151
    "// TODO: Add extra initialization here",  // 152
    "// NOTE: the ClassWizard will add data members here",  // 153
    "// NOTE: the ClassWizard will add member initialization here",  // 154
    "//\tof your final executable, you should remove from the following",  // 155
    "// TODO: add construction code here,",  // 156
    "// TODO: Zusätzliche Initialisierung hier einfügen",  // 157
    "// TODO: Code für die Behandlungsroutine der Steuerelement-Benachrichtigung hier einfügen",  // 158
    "// TODO: Zusätzlichen Bereinigungscode hier einfügen",  // 159
    "// TODO: Zusätzliche Prüfung hier einfügen",  // 160
    "// TODO: Zusätzliche Initialisierung hier einfügen",  // 161
    "// \\w Nachrichten-Handler",  // 162
    "// CAboutDlg dialog used for App About",  // 163
    "// Operations",  // 164
    "// Overrides",  // 165
    "// Implementation",  // 166
    "// Construction",  // 167
    "// Dialog Data",  // 168
    "*0",  // 169
    "*60",  // 170
    "*120",  // 171
    "*180",  // 172
    nullptr,
};
