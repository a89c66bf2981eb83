#pragma once
// CDesignItem: the base of everything a design owns (items, styles, layers,
// nets, parts). It gives identity (owning design, identifying number), the
// workspace values, attributes, value positions and the hooks that let the
// design copy its whole content for undo.
#include <cstdint>
#include <forward_list>
#include <functional>
#include <memory>

#include "afx/basics.h"
#include "afx/object.h"
#include "afx/string.h"
#include "design/item_pool.h"
#include "design/workspace.h"
#include "figura/angle.h"
#include "figura/box.h"

class CDesign;
class CLayer;
class CTextStyle;

namespace host {
class CloneMap;
template <class>
class ItemList;
struct UndoLevel;
// Undo levels open in the process; while none is, changes skip the undo bookkeeping.
extern int g_OpenUndoLevels;
}

class CAttribute {
public:
    CAttribute() = default;
    CAttribute(const char* name, const char* value) : m_Name(name), m_Value(value) {}

    const CString& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name; }
    const CString& GetValue() const { return m_Value; }
    void SetValue(const char* value) { m_Value = value; }
    bool GetDisplayed() const { return m_bDisplayed; }
    void SetDisplayed(bool displayed) { m_bDisplayed = displayed; }

private:
    CString m_Name;
    CString m_Value;
    bool m_bDisplayed = false;
};

// Value-position kinds: where an owner's texts stand.
enum EValueKind {
    ValueName = 1,
    ValueValue = 2,
    ValueAttributes = 16,
    ValuePinName = 32,
    ValuePinNumber = 64,
};

// The place, look and visibility of one of an owner's texts (its name, its
// value, its pin names...). Positions are absolute design coordinates.
class CValuePosition {
public:
    // Kinds and alignments are kept in these many bits (signed): kinds from
    // -32768 to 32767, alignments from -8192 to 8191.
    static constexpr int kKindBits = 16;
    static constexpr int kAlignmentBits = 14;

    CValuePosition() = default;
    explicit CValuePosition(int kind) : m_Kind(kind) {}
    CValuePosition(const CValuePosition&) = default;
    // Takes every value but keeps its owner.
    CValuePosition& operator=(const CValuePosition& other) {
        const class CDesignItem* owner = m_pOwner;
        if (this != &other) {
            OwnerWillChange();
            m_Kind = other.m_Kind;
            m_Position = other.m_Position;
            m_Rotation = other.m_Rotation;
            m_pStyle = other.m_pStyle;
            m_pLayer = other.m_pLayer;
            m_Alignment = other.m_Alignment;
            m_bMirror = other.m_bMirror;
            m_bDisplayed = other.m_bDisplayed;
        }
        m_pOwner = owner;
        return *this;
    }

    int GetKind() const { return static_cast<int>(m_Kind); }
    // The kind as a position keeps it (see kKindBits).
    static int KeptKind(int kind) {
        CValuePosition v;
        v.m_Kind = kind;
        return v.GetKind();
    }
    const CPoint& GetPosition() const { return m_Position; }
    void SetPosition(const CPoint& p) { OwnerWillChange(); m_Position = p; }
    void Shift(const CPoint& by) { OwnerWillChange(); m_Position += by; }
    CAngle GetRotation() const { return m_Rotation; }
    void SetRotation(CAngle angle) { OwnerWillChange(); m_Rotation = angle; }
    CTextStyle* GetStyle() const { return m_pStyle; }
    void SetStyle(CTextStyle* style) { OwnerWillChange(); m_pStyle = style; }
    CLayer* GetLayer() const { return m_pLayer; }
    void SetLayer(CLayer* layer) { OwnerWillChange(); m_pLayer = layer; }
    int GetAlignment() const { return static_cast<int>(m_Alignment); }
    void SetAlignment(int alignment) { OwnerWillChange(); m_Alignment = alignment; }
    bool GetMirror() const { return m_bMirror != 0; }
    void SetMirror(bool mirror) { OwnerWillChange(); m_bMirror = mirror; }
    bool GetDisplayed() const { return m_bDisplayed != 0; }
    void SetDisplayed(bool displayed) { OwnerWillChange(); m_bDisplayed = displayed; }
    // The owner item, set by the owner; used to tell whose text this is.
    const class CDesignItem* GetOwner() const { return m_pOwner; }
    // Box of the owner's text of this kind, estimated as for free texts;
    // empty when the text is hidden or there is nothing to show.
    CBox GetExtents() const;

    void Remap(const host::CloneMap& map);

private:
    friend class CDesignItem;
    // Lets an open undo level keep the owner's state before a value changes.
    void OwnerWillChange();
    CPoint m_Position;
    CAngle m_Rotation;
    // Kinds are the value-kind bits and alignments small codes: with the two
    // flags they share one word, as every placed part has a position.
    std::int32_t m_Kind : kKindBits = ValueName;
    std::int32_t m_Alignment : kAlignmentBits = 0;
    std::uint32_t m_bMirror : 1 = 0;
    std::uint32_t m_bDisplayed : 1 = 1;
    CTextStyle* m_pStyle = nullptr;
    CLayer* m_pLayer = nullptr;
    const class CDesignItem* m_pOwner = nullptr;
};

// A design item is a workspace holder, and through it a CObject: one table
// pointer per item.
class CDesignItem : public CWorkspace {
    DECLARE_RUNTIME_CLASS(CDesignItem)
public:
    ~CDesignItem() override;

    // Items come from the item pools (design/item_pool.h).
    static void* operator new(std::size_t size) { return host::AllocateItem(size); }
    static void operator delete(void* cell, std::size_t size) noexcept { host::FreeItem(cell, size); }

    // The design that owns the item; null for a local object.
    CDesign* GetDesign() const {
        const CDesignItem* top = this;
        while (CDesignItem* parent = top->GetParentItem()) top = parent;
        return reinterpret_cast<CDesign*>(top->m_Owner);
    }
    const CDesign* GetWorkspaceDesign() const override { return GetDesign(); }
    // The identifying number, unique within its design (0 for a local object).
    int GetId() const { return m_Id; }

    // Items of the kinds that stand on layers (pads, shapes, texts, tracks:
    // CLayeredItem) keep their layer in the item; the rest seldom have one
    // and keep it in the rare block.
    inline CLayer* GetLayer() const;
    virtual void SetLayer(CLayer* layer);
    // Box of the item's drawing; empty for items that draw nothing.
    virtual CBox GetExtents() const { return CBox(); }

    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) {
        WillChange();
        m_bSelected = selected;
    }

    // To be called before the item, or anything it owns, changes: an open
    // undo level then keeps the state of the item's top-level owner (once per
    // level), so that undo costs what a level changes, not the design's size.
    // Every change of design state must pass here first.
    void WillChange() {
        if (host::g_OpenUndoLevels && m_Owner) NoteChange();
    }
    // The item that owns this one (null for an item of the design's lists or a local object).
    CDesignItem* GetParentItem() const {
        return m_Owner & kOwnedByItem ? reinterpret_cast<CDesignItem*>(m_Owner & ~kOwnedByItem) : nullptr;
    }

    // Attributes in the order they were added.
    CAttribute* FindAttribute(const char* name);
    const CAttribute* FindAttribute(const char* name) const;
    CAttribute* AddAttribute(const char* name, const char* value);
    bool DeleteAttribute(const char* name);
    CAttribute* FirstAttribute(POSITION& pos);
    CAttribute* NextAttribute(POSITION& pos);
    const CAttribute* FirstAttribute(POSITION& pos) const;
    const CAttribute* NextAttribute(POSITION& pos) const;
    int CountAttributes() const;

    // Value positions by kind; `create` adds a missing one.
    CValuePosition* FindValuePosition(int kind, bool create);
    const CValuePosition* FindValuePosition(int kind) const;
    CValuePosition* FirstValuePosition(POSITION& pos);
    CValuePosition* NextValuePosition(POSITION& pos);
    const CValuePosition* FirstValuePosition(POSITION& pos) const;
    const CValuePosition* NextValuePosition(POSITION& pos) const;
    int CountValuePositions() const;
    // Switches the text of a kind on or off (adding its position when missing).
    void SetValueDisplayed(int kind, bool displayed);
    bool GetValueDisplayed(int kind) const;

    // Copy machinery of the design (undo snapshots, adding local objects).
    // Clone copies the item and everything it owns, registering each copy in map.
    virtual std::unique_ptr<CDesignItem> Clone(host::CloneMap& map) const = 0;
    // Points every reference held by this item (not its children) at the copies in map.
    virtual void RemapReferences(const host::CloneMap& map);
    // Calls fn for every item this item owns directly.
    virtual void ForEachChild(const std::function<void(CDesignItem&)>& fn);
    void ForEachChildConst(const std::function<void(const CDesignItem&)>& fn) const;
    // RemapReferences over this item and all it owns.
    void RemapTree(const host::CloneMap& map);
    // Makes this item and all it owns belong to design (the design numbers them).
    void AttachTree(CDesign* design);
    // Clears the identifying numbers of this item and all it owns (a new copy).
    void ResetIdTree();

    // Calls fn for each value position (to move them with the owner).
    void TransformValuePositions(const std::function<void(CValuePosition&)>& fn);

protected:
    void OnWorkspaceChange() override {
        if (host::g_OpenUndoLevels && m_Owner) NoteWorkspaceChange();
    }

    CDesignItem() = default;
    CDesignItem(const CDesignItem& other);
    CDesignItem& operator=(const CDesignItem& other);

private:
    friend class CDesign;
    friend struct host::UndoLevel;
    template <class>
    friend class host::ItemList;
    friend class CLayeredItem;
    // What an item seldom has besides its first value position, in the
    // holder's second block (with the workspace values): attributes, further
    // value positions and the layer of an item kind that keeps it here.
    // Attributes and value positions are singly linked, as an item has a few
    // at most: one keeps its place while others are added or deleted, as
    // callers hold them.
    struct Seldom : Rarer {
        static void* operator new(std::size_t size) { return host::AllocateItem(size); }
        static void operator delete(void* cell, std::size_t size) noexcept { host::FreeItem(cell, size); }
        std::forward_list<CAttribute> attributes;
        std::forward_list<CValuePosition> morePositions;
        CLayer* layer = nullptr;
    };
    // The holder's rare block (made on first use), from the item pools: a
    // placed part has one for its name position. The value positions are in
    // the order they were added; the first sits in the block itself (an item
    // seldom has more), the rest in the Seldom block. A position's place
    // stays put while others are added.
    struct Extras : RareData {
        static void* operator new(std::size_t size) { return host::AllocateItem(size); }
        static void operator delete(void* cell, std::size_t size) noexcept { host::FreeItem(cell, size); }
        Extras() = default;
        // The second block was made as Seldom (NewRarer) and goes as one.
        ~Extras() {
            delete Side();
            rarer = nullptr;
        }

        Seldom* Side() const { return static_cast<Seldom*>(rarer); }
        Seldom& MakeSeldom() {
            if (!rarer) rarer = new Seldom;
            return *Side();
        }
        int CountPositions() const;
        // Null past the last one.
        CValuePosition* PositionAt(std::size_t index);
        // Adds a position of owner after the last one.
        CValuePosition& AppendPosition(int kind, const CDesignItem* owner);
        // Becomes a copy of the positions of `from` with positions of owner,
        // assigning over the positions it has so that their places stay valid.
        void AssignPositions(const Extras& from, const CDesignItem* owner);
        void ClearPositions();
        template <class Fn>
        void ForEachPosition(Fn&& fn) {
            if (!FirstUsed()) return;
            fn(first);
            if (Seldom* side = Side())
                for (CValuePosition& v : side->morePositions) fn(v);
        }
        // A position in use always has its owner; there are no more while
        // the first is unused.
        bool FirstUsed() const { return first.m_pOwner != nullptr; }

        CValuePosition first;
    };
    RareData* NewRareData() const final { return new Extras; }
    Rarer* NewRarer() const final { return new Seldom; }
    Extras* GetExtras() const { return static_cast<Extras*>(GetRareData()); }
    Extras& MakeExtras() { return static_cast<Extras&>(MakeRareData()); }
    const std::forward_list<CAttribute>* Attributes() const;
    void CopyExtras(const CDesignItem& other);
    CLayer* RareLayer() const;
    // The layer field of this item, wherever it is kept; null for an item
    // that keeps it in the rare block and has none there.
    CLayer** LayerField();

    void NoteChange();           // design/undo.cpp
    void NoteWorkspaceChange();  // design/undo.cpp
    // Who holds the item: the design (null for a local object) for an item
    // of the design's lists, or, marked by the low bit, the item that owns
    // it (set by AttachTree and the design's Adopt), whose design it shares.
    static constexpr std::uintptr_t kOwnedByItem = 1;
    void SetOwnerDesign(CDesign* design) { m_Owner = reinterpret_cast<std::uintptr_t>(design); }
    void SetOwnerItem(CDesignItem* parent) { m_Owner = reinterpret_cast<std::uintptr_t>(parent) | kOwnedByItem; }
    void AttachChildren();
    std::uintptr_t m_Owner = 0;
    // Place in the owning list, checked before use (a list of 2^30 items or
    // more only misses it and searches).
    std::uint32_t m_ListHint : 30 = 0;
    std::uint32_t m_bSelected : 1 = 0;
    // Set by CLayeredItem: the layer is in the item.
    std::uint32_t m_bLayerInItem : 1 = 0;
    int m_Id = 0;
};

// An item of a kind that stands on a layer and reads it often: its layer
// sits in the item (8 bytes) rather than in the rare block.
class CLayeredItem : public CDesignItem {
public:
    CLayer* GetLayer() const { return m_pLayer; }
    void SetLayer(CLayer* layer) override {
        WillChange();
        m_pLayer = layer;
    }

protected:
    CLayeredItem() { m_bLayerInItem = 1; }
    CLayeredItem(const CLayeredItem& other) : CDesignItem(other), m_pLayer(other.m_pLayer) { m_bLayerInItem = 1; }
    CLayeredItem& operator=(const CLayeredItem& other) = default;

private:
    friend class CDesignItem;
    CLayer* m_pLayer = nullptr;
};

inline CLayer* CDesignItem::GetLayer() const {
    return m_bLayerInItem ? static_cast<const CLayeredItem*>(this)->m_pLayer : RareLayer();
}

// In a design-item class body: its run-time class and its Clone.
#define DECLARE_DESIGN_ITEM(class_name)  \
    DECLARE_RUNTIME_CLASS(class_name)    \
public:                                  \
    std::unique_ptr<CDesignItem> Clone(host::CloneMap& map) const override;

// In one source file: the run-time class and a Clone that copies every member
// (owned lists copy their items deeply through the clone map).
#define IMPLEMENT_DESIGN_ITEM(class_name, base_name)                                   \
    IMPLEMENT_RUNTIME_CLASS(class_name, base_name)                                     \
    std::unique_ptr<CDesignItem> class_name::Clone(host::CloneMap& map) const {        \
        host::CloneScope scope(map);                                                   \
        std::unique_ptr<class_name> copy(new class_name(*this));                       \
        map.Add(this, copy.get());                                                     \
        return copy;                                                                   \
    }

inline void CValuePosition::OwnerWillChange() {
    if (host::g_OpenUndoLevels && m_pOwner) const_cast<CDesignItem*>(m_pOwner)->WillChange();
}

namespace host {
// Calls fn for the item and everything it owns, each owner before what it owns.
void VisitTree(CDesignItem& item, const std::function<void(CDesignItem&)>& fn);
}  // namespace host
