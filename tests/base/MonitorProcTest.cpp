/*
 * Exercises a progress monitor and the child monitors chained to it. A child is built on its
 * parent with a number of the parent's steps, maps its own progress onto them while it lives, and
 * settles the parent's position, link and stop flag when destroyed. The inner braces in the tests
 * choose that moment.
 */
#include "base/MonitorProc.hpp"

#include <gtest/gtest.h>

TEST(MonitorProc, PercentageOfAPlainMonitor) {
  TMonitorProc m;
  EXPECT_DOUBLE_EQ(0.0, m.Porcentaje());  // position -1: nothing yet
  m.Start(4);
  m.Incre(1);
  EXPECT_DOUBLE_EQ(25.0, m.Porcentaje());
  // Incre adds to the position: 1 + 4 = 5 of 4 steps, hence 125 %.
  m.Incre(4);
  EXPECT_DOUBLE_EQ(125.0, m.Porcentaje());  // no upper limit
  m.total = 0;
  EXPECT_DOUBLE_EQ(0.0, m.Porcentaje());
  m.Reset();
  EXPECT_EQ(-1, m.pos);
  EXPECT_EQ(10, m.total);
  EXPECT_EQ(1, m.VersionFuncCancel());
}

TEST(MonitorProc, ChildCoversPartOfTheParent) {
  TMonitorProc parent;
  parent.Start(10);
  parent.Incre(2);
  {
    TMonitorProcHijo child(&parent, 4);
    child.Start(2);
    child.Incre(1);  // 50 %
    // Parent at 2 plus half of the child's 4 steps: (2 + 0.5 * 4) / 10 = 40 %.
    EXPECT_DOUBLE_EQ(40.0, parent.Porcentaje());
  }
  // The child's end moves the parent from 2 to 6, although the child stopped at 1 of 2.
  EXPECT_DOUBLE_EQ(60.0, parent.Porcentaje());
  EXPECT_EQ(nullptr, parent.hijo);
  {
    TMonitorProcHijo ended_early(&parent, 3);
    ended_early.Start(100);
  }
  EXPECT_EQ(9, parent.pos);  // the whole range counts as done
}

TEST(MonitorProc, CancelReachesEveryDescendant) {
  TMonitorProc top;
  TMonitorProcHijo child(&top, 5);
  TMonitorProcHijo grandchild(&child, 2);
  EXPECT_FALSE(grandchild.HayStop());
  top.Cancelar();
  EXPECT_TRUE(child.stop);
  EXPECT_TRUE(grandchild.stop);
  EXPECT_TRUE(grandchild.HayStop());
}

TEST(MonitorProc, StopOfAnAncestorIsSeenWithoutCancel) {
  TMonitorProc top;
  TMonitorProcHijo child(&top, 5);
  TMonitorProcHijo grandchild(&child, 2);
  // Writing the flag directly leaves the descendants' own flags alone, so HayStop has to look up
  // through the ancestors.
  top.stop = true;
  EXPECT_FALSE(grandchild.stop);
  EXPECT_TRUE(grandchild.HayStop());
}

TEST(MonitorProc, CancelRunsTheHookOfEveryMonitorInTheChain) {
  int calls = 0;
  auto hook = [](void* data) { ++*static_cast<int*>(data); };
  TMonitorProc top;
  top.func_cancel = hook;
  top.datos_cancel = &calls;
  TMonitorProcHijo child(&top, 1);
  child.func_cancel = hook;
  child.datos_cancel = &calls;
  top.Cancelar();
  EXPECT_EQ(2, calls);
}

TEST(MonitorProc, InnermostTextWins) {
  TMonitorProc top;
  top.texto_proceso = "Reading";
  {
    TMonitorProcHijo child(&top, 1);
    EXPECT_STREQ("Reading", top.Texto_Proceso().c_str());
    child.texto_proceso = "Tile 3";
    EXPECT_STREQ("Tile 3", top.Texto_Proceso().c_str());
  }
  top.texto_detalle = "x";
  EXPECT_STREQ("Reading  x", top.Texto_Proceso().c_str());
}

TEST(MonitorProc, ChildTakesOverAndHandsBackTheStop) {
  TMonitorProc top;
  top.stop = true;
  {
    TMonitorProcHijo child(&top, 1);
    EXPECT_TRUE(child.stop);
    // The child's flag is copied back at its end, so clearing it here clears the parent's.
    child.stop = false;
  }
  EXPECT_FALSE(top.stop);
}
