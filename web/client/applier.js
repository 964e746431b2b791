// Applies server operations to the page model. Pure data: the model is a map of nodes,
// and every visible effect goes through the `view` interface
// ({create(node), update(node, changed), remove(node), command(op)}), so this module runs
// and is tested without a browser.
import { OP } from './constants.js';

export class Model {
  constructor() {
    this.nodes = new Map();
  }

  get(id) {
    return this.nodes.get(id);
  }
}

function removeSubtree(model, node, view) {
  for (const childId of [...node.children]) {
    const child = model.get(childId);
    if (child) removeSubtree(model, child, view);
  }
  model.nodes.delete(node.id);
  view.remove(node);
}

export function applyOp(model, op, view) {
  switch (op.op) {
    case OP.CREATE: {
      if (model.nodes.has(op.id)) return;
      const node = { id: op.id, type: op.type, parent: op.parent ?? null,
                     props: { ...op.props }, children: [] };
      model.nodes.set(node.id, node);
      const parent = node.parent ? model.get(node.parent) : null;
      if (parent) parent.children.push(node.id);
      view.create(node);
      return;
    }
    case OP.UPDATE: {
      const node = model.get(op.id);
      if (!node) return;
      Object.assign(node.props, op.props);
      view.update(node, op.props);
      return;
    }
    case OP.REMOVE: {
      const node = model.get(op.id);
      if (!node) return;
      const parent = node.parent ? model.get(node.parent) : null;
      if (parent) parent.children = parent.children.filter((id) => id !== node.id);
      removeSubtree(model, node, view);
      return;
    }
    default:
      view.command(op);
  }
}

export function applyOps(model, ops, view) {
  for (const op of ops) applyOp(model, op, view);
}
