#pragma once
// What a component's header needs to declare itself: the RB_COMPONENT / RB_STRUCT macros and the
// type-information declaration they name. The field tables, the JSON library and RB_REGISTER live
// in engine/core/Reflection.h, which only the registering .cpp files (and the loader, the driver,
// ...) include, so a component header stays cheap to include.

namespace rb {

class TypeInfo;
template <class C>
class TypeBuilder;

// A reflected enum declares beside it the values fields of its type take, 0 .. count - 1:
//   constexpr int enumCount(BodyType) { return 3; }
// or kAnyEnumValue when its code gives every other number a meaning too.
inline constexpr int kAnyEnumValue = -1;

}  // namespace rb

// Inside the class body of a component deriving directly from rb::Component (or from a base
// given with RB_COMPONENT_DERIVED). The describe function is a member so that it may declare
// private state fields.
#define RB_COMPONENT(T)                                                       \
public:                                                                       \
  static const ::rb::TypeInfo& staticType();                                  \
  static void rbDescribe(::rb::TypeBuilder<T>& t);                            \
  const ::rb::TypeInfo& typeInfo() const override { return staticType(); }   \
  static const ::rb::TypeInfo* staticBase() { return nullptr; }               \
                                                                              \
private:

#define RB_COMPONENT_DERIVED(T, Base)                                         \
public:                                                                       \
  static const ::rb::TypeInfo& staticType();                                  \
  static void rbDescribe(::rb::TypeBuilder<T>& t);                            \
  const ::rb::TypeInfo& typeInfo() const override { return staticType(); }   \
  static const ::rb::TypeInfo* staticBase() { return &Base::staticType(); }   \
                                                                              \
private:

// Plain-data structs used as field types (for example list entries).
#define RB_STRUCT(T) static const ::rb::TypeInfo& staticStruct();
