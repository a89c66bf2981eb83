#pragma once
// CComponent: a library part. Its gates name the symbols an instance is
// drawn with and carry the pin table (pin number and pin name per pin).
#include <vector>

#include "design/item_list.h"

class CSymbol;

class CGatePin {
public:
    CGatePin() = default;
    CGatePin(const char* number, const char* name) : m_Number(number), m_Name(name) {}
    const CString& GetNumber() const { return m_Number; }
    void SetNumber(const char* number) { m_Number = number; }
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }

    // The pin numbers a pin-number text names: split at commas and blanks;
    // a range "3-5" names 3, 4 and 5.
    static std::vector<CString> SplitMultiplePins(const char* text);

private:
    CString m_Number;
    CString m_Name;
};

class CGate : public CDesignItem {
    DECLARE_DESIGN_ITEM(CGate)
public:
    CGate() = default;

    int GetIndex() const { return m_Index; }
    void SetIndex(int index) {
        WillChange();
        m_Index = index;
    }
    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) {
        WillChange();
        m_Name = name;
    }
    const CString& GetSymbolName() const { return m_SymbolName; }
    void SetSymbolName(const char* name) {
        WillChange();
        m_SymbolName = name;
    }
    // The design's symbol of that name, or null.
    CSymbol* GetSymbol() const;

    // Pins from 0.
    int GetPinCount() const { return static_cast<int>(m_Pins.size()); }
    void SetPinCount(int count);
    CGatePin* GetPin(int pin);
    const CGatePin* GetPin(int pin) const;
    CString GetPinNum(int pin) const;
    CString GetPinName(int pin) const;
    void SetPinName(int pin, const char* name);
    void SetPinNumber(int pin, const char* number);
    // The first pin of that name, or -1.
    int FindPinName(const char* name) const;
    // The first pin of that pin number, or -1.
    int FindPinNumber(const char* number) const;

private:
    friend class CComponent;
    int m_Index = 0;
    CString m_Name;
    CString m_SymbolName;
    std::vector<CGatePin> m_Pins;
};

class CComponent : public CDesignItem {
    DECLARE_DESIGN_ITEM(CComponent)
public:
    CComponent() = default;
    CComponent(const char* name, const char* package) : m_Name(name), m_Package(package) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name);
    const CString& GetPackage() const { return m_Package; }
    void SetPackage(const char* package);
    // Name of the footprint of the PCB part.
    const CString& GetPcbSymbol() const { return m_PcbSymbol; }
    void SetPcbSymbol(const char* name) {
        WillChange();
        m_PcbSymbol = name;
    }
    // The design's symbol of the PCB part, or null.
    CSymbol* FindPcbSymbol() const;
    const CString& GetDefaultPackage() const { return m_DefaultPackage; }
    void SetDefaultPackage(const char* package) {
        WillChange();
        m_DefaultPackage = package;
    }
    const CString& GetDefaultReference() const { return m_DefaultReference; }
    void SetDefaultReference(const char* reference) {
        WillChange();
        m_DefaultReference = reference;
    }
    const CString& GetDescription() const { return m_Description; }
    void SetDescription(const char* text) {
        WillChange();
        m_Description = text;
    }
    const CString& GetLibrary() const { return m_Library; }
    void SetLibrary(const char* library) {
        WillChange();
        m_Library = library;
    }
    int GetPinCount() const { return m_PinCount; }
    void SetPinCount(int count) {
        WillChange();
        m_PinCount = count;
    }
    // Schematic display switches by value kind.
    void SetShowName(int kind, bool show);
    bool GetShowName(int kind) const;

    // Adds (or replaces) the gate of that index; pins take the names and
    // numbers given (missing entries stay empty).
    CGate* AddGate(int index, const char* name, const char* symbolName, int pinCount,
                   const std::vector<CString>& names = {}, const std::vector<CString>& numbers = {});
    CGate* AddGate(int index, const char* name, const char* symbolName, int pinCount, const std::vector<CString>& names,
                   const std::vector<int>& numbers);
    CGate* FindGate(int index) const;
    CGate* FirstGate(POSITION& pos) const { return m_Gates.First(pos); }
    CGate* NextGate(POSITION& pos) const { return m_Gates.Next(pos); }
    int CountGates() const { return m_Gates.Count(); }
    void DeleteGate(CGate* gate);

    // Pin table access by gate index and pin (from 0); empty when absent.
    CString GetPinNum(int gate, int pin) const;
    CString GetPinName(int gate, int pin) const;
    void SetPin(int gate, int pin, const char* number, const char* name);
    void SetPinNumber(int gate, int pin, const char* number);
    void SetPinName(int gate, int pin, const char* name);
    // The pin of a gate with that name, or -1.
    int FindPinNum(int gate, const char* name) const;

    void ForEachChild(const std::function<void(CDesignItem&)>& fn) override;

private:
    CString m_Name;
    CString m_Package;
    CString m_PcbSymbol;
    CString m_DefaultPackage;
    CString m_DefaultReference;
    CString m_Description;
    CString m_Library;
    int m_PinCount = 0;
    unsigned m_ShowNames = 0;
    host::ItemList<CGate> m_Gates;
};
