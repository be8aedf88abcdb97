// MyDlg.h : Header-Datei
//

/////////////////////////////////////////////////////////////////////////////
// CMyDlg Dialogfeld

class CMyDlg : public CDialog
{
// Konstruktion
public:
	CMyDlg(CWnd* pParent = NULL);	// Standard-Konstruktor

// Dialogfelddaten
	//{{AFX_DATA(CMyDlg)
		enum { IDD = IDD_MY_DIALOG };
	//}}AFX_DATA
	void Set(int a);	// Set big icon
	// Set big icon
	///////////////////////////////////////////////////////////////////////////// 
	//////////////////////////////////////////////////////////////////////////////
protected:
	HICON m_hIcon;
	//{{AFX_MSG(CMyDlg)
	virtual BOOL OnInitDialog();
	//}}AFX_MSG
	DECLARE_MESSAGE_MAP()
};

class CWorker : public CObject
{
public:
	CWorker(CWnd *pParent /*=NULL*/);
	void Go(CDC* pDC, CPrintInfo* pInfo);
	void Init()
	{
			ASSERT(IDM_ABOUTBOX < 0xF000);
	}
};
